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

    // Clamped first: far outside the range, every size is equally far away in double precision.
    scale = juce::jlimit ((double) editorScales[0], (double) editorScales[2], scale);
    auto best = editorScales[0];

    for (const auto candidate : editorScales)
        if (std::abs (scale - (double) candidate) < std::abs (scale - (double) best))
            best = candidate;

    return best;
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
