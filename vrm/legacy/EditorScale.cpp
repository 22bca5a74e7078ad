#include "vrm/legacy/EditorScale.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace vrm::Legacy
{
float sanitiseEditorScale (double scale, float fallback)
{
    if (! std::isfinite (scale) || scale <= 0.0)
        return fallback;

    return (float) juce::jlimit ((double) smallestEditorScale, (double) largestEditorScale, scale);
}

juce::String formatScale (float scale)
{
    // Six significant digits, no trailing zeros, and a full stop whatever the host's locale says.
    std::ostringstream out;
    out.imbue (std::locale::classic());
    out << (double) scale;
    return out.str();
}
} // namespace vrm::Legacy
