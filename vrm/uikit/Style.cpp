/*
 * Turns one of the four embedded TrueType weights into a font by picking that weight's data and
 * byte size, then making a typeface from memory.
 */
#include "Style.h"

#include <UIKitFontData.h>

namespace vrm::UIKit::Fonts
{
juce::Font makeEmbeddedFont (Weight weight)
{
    using namespace vrm::UIKit::FontData;

    const auto [data, size] = [weight]() -> std::pair<const char*, int>
    {
        switch (weight)
        {
            case Weight::regular:
                return { ManropeRegular_ttf, ManropeRegular_ttfSize };
            case Weight::semiBold:
                return { ManropeSemiBold_ttf, ManropeSemiBold_ttfSize };
            case Weight::bold:
                return { ManropeBold_ttf, ManropeBold_ttfSize };
            case Weight::extraBold:
                return { ManropeExtraBold_ttf, ManropeExtraBold_ttfSize };
        }

        // Reached only for a value outside the four weights, and it gives null data and a size of
        // zero.
        return { nullptr, 0 };
    }();

    // The font is left at the framework's default height, and callers size it with withHeight.
    return juce::Font (juce::FontOptions (juce::Typeface::createSystemTypefaceFor (data, (size_t) size)));
}
} // namespace vrm::UIKit::Fonts
