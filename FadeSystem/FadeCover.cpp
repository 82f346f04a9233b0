/*
 * Passes an animated colour through to the Image on the same object, looked up on every call
 * rather than kept.
 */
#include "FadeSystem/FadeCover.h"

#include "engine/Scene/GameObject.h"
#include "engine/UI/Image.h"

void FadeCover::SetAnimatedColor(Engine::Color color) {
    if (auto* image = GetComponent<Engine::UI::Image>()) image->SetColor(color);
}

Engine::Color FadeCover::GetAnimatedColor() const {
    if (auto* image = GetComponent<Engine::UI::Image>()) return image->GetColor();
    return Engine::Color::Clear();
}
