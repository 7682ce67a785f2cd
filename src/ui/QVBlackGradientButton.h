#pragma once

#include "platform/ui/Button.h"

// A dark button with a horizontal gradient ("3C3B40" over the left half darkening to
// "29282E" at the right edge); disabled "E0E0E0". Styled once, at its first layout with
// a size; no rounded corners.
class QVBlackGradientButton : public platform::Button {
    Q_OBJECT
public:
    explicit QVBlackGradientButton(QWidget *parent = nullptr);

    bool isConfigImage() const { return m_isConfigImage; }
    void layoutSubviews() override;
    void configBackgroundImage();

private:
    bool m_isConfigImage = false;
};
