#pragma once
// The checks a TrueType file must pass before stb_truetype may read it. stb trusts every offset,
// length and count in the file: a truncated file or overwritten glyph data makes it read (and
// its rectangle packer write) outside its buffers. This walks everything stb will follow for a
// font used as Font uses it: the table directory, head, hhea, hmtx, maxp, loca, every glyph
// outline (simple and composite), the Unicode cmap subtable stb picks, and the kern table.
// Fonts with CFF outlines and font collections are refused; GPOS is not read (kerning comes
// from the kern table).
#include <cstdint>
#include <span>
#include <string>

namespace Engine {

// Empty when the font is safe to hand to stb_truetype; otherwise what is wrong with it.
std::string TrueTypeProblem(std::span<const std::uint8_t> font);

}  // namespace Engine
