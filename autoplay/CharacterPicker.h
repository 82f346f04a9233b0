#pragma once
// The autoplay bot's character choice: from the main menu it taps the button that opens the
// player selection, taps the wanted character's grid button, buys it when it is for sale and the
// balance covers the price, or presses the choose control when it is available without buying,
// then taps back to the menu. It goes through the same buttons a player uses and prints one line
// saying how the choice went; a character it cannot have leaves the current one chosen.
//
//   CharacterPicker picker(2);
//   if (!picker.Done() && picker.Step()) nextTap = now + pause;   // at most one tap per call
#include <string>

class CharacterPicker {
public:
    // Picks character `index` (an index of the selection's character list).
    explicit CharacterPicker(int index) : index(index) {}

    // Takes the next step; true when it tapped something (the caller waits before the next step).
    // Steps that find the screen not ready yet (a fade, an open alert) do nothing and answer false.
    bool Step();
    // True once the selection has been left again (or there was none to open).
    bool Done() const { return stage == Stage::Done; }

private:
    enum class Stage { OpenSelection, WaitForSelection, ShowCharacter, Take, Leave, Done };
    // Prints how the choice went and moves on to leaving the selection.
    void Finish(const std::string& outcome);

    int index;
    Stage stage = Stage::OpenSelection;
    bool bought = false;
};
