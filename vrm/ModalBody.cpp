#include "ModalBody.h"

#include "Modal.h"
#include "uikit/Style.h"

namespace vrm
{
namespace
{
    // Margins of the panel: 15 pixels at the sides, 10 at the top and bottom, a 30-pixel title row, a
    // 20-pixel button row and 5 pixels between the text and the rows around it.
    constexpr int sideMargin = 15;
    constexpr int edgeMargin = 10;
    constexpr int titleRow = 30;
    constexpr int buttonRow = 20;
    constexpr int gap = 5;

    // Space between the icon column and whatever sits to its right.
    constexpr int iconColumnGap = 20;
} // namespace

bool ModalBody::isIconColumnShown() const
{
    return showIcon && (flags & Modal::hideIcon) == 0;
}

juce::Rectangle<int> ModalBody::getContentArea() const
{
    juce::Rectangle<int> area;

    if ((flags & Modal::contentFillsPanel) != 0)
    {
        area = getLocalBounds();
    }
    else
    {
        const auto hasTitle = (flags & Modal::showTitle) != 0;
        auto e = std::max (getHeight() - 2 * edgeMargin, 0);
        const auto t = std::min (e, titleRow);

        if (hasTitle)
            e -= t;

        if ((flags & (Modal::showOK | Modal::showCancel)) != 0)
            e -= std::min (e, buttonRow);

        const auto m = std::min (e, gap);
        area = { sideMargin, (hasTitle ? t + edgeMargin : edgeMargin) + m, std::max (getWidth() - 2 * sideMargin, 0),
                 e - m - std::min (e - m, gap) };
    }

    if (isIconColumnShown())
        area = area.withTrimmedLeft (std::min (area.getWidth(), iconColumnWidth + iconColumnGap));

    return area;
}

void ModalBody::resized()
{
    // The icon column is a third as wide as the panel is high: tall, narrow artwork.
    iconColumnWidth = isIconColumnShown() ? (int) (getHeight() / 3.0) : 0;

    if (content != nullptr)
        content->setBounds (getContentArea());
}

void ModalBody::paint (juce::Graphics& g)
{
    g.setColour (UIKit::Colours::dark);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 2.0f);

    if (isIconColumnShown() && icon.isValid())
    {
        const auto scale = std::min (std::min ((float) getWidth(), (float) iconColumnWidth) / (float) icon.getWidth(),
                                     (float) getHeight() / (float) icon.getHeight());
        const juce::Graphics::ScopedSaveState state (g);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImageTransformed (icon, juce::AffineTransform::scale (scale));
    }

    g.setColour (juce::Colours::white);

    if ((flags & Modal::showMessage) != 0)
    {
        const auto area = getContentArea();
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (area);
        g.setFont (UIKit::Fonts::regular.withHeight (10.0f));
        g.drawFittedText (message, area, juce::Justification::topLeft, 100);
    }

    if ((flags & Modal::showTitle) != 0)
    {
        const auto x = isIconColumnShown() ? iconColumnWidth + edgeMargin : edgeMargin;
        g.setFont (UIKit::Fonts::semiBold.withHeight (15.0f));
        g.drawText (title, x, edgeMargin, getWidth() - x - edgeMargin, 20, juce::Justification::topLeft, true);
    }
}
} // namespace vrm
