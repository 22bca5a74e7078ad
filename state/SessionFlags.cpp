#include "state/SessionFlags.h"
#include "vrm/legacy/EditorScale.h"
#include "vrm/legacy/TextFiles.h"

namespace
{
const juce::Identifier guiSizeAttribute ("gui_size");
const juce::Identifier showWaveformAttribute ("show_waveform");
const juce::Identifier useMidiAttribute ("use_midi");
const juce::Identifier reverseGuardAttribute ("reverse_guard");
const juce::Identifier followHostBarsAttribute ("follow_host_bars");
const juce::Identifier showShapingAttribute ("show_shaping");
const juce::Identifier showPreviewAttribute ("show_preview");
} // namespace

void SessionFlags::writeTo (juce::XmlElement& xml) const
{
    xml.setAttribute (guiSizeAttribute, (double) guiSize.load());
    xml.setAttribute (showWaveformAttribute, showWaveform.load() ? 1 : 0);
    xml.setAttribute (useMidiAttribute, useMidi.load() ? 1 : 0);
    xml.setAttribute (reverseGuardAttribute, reverseGuard.load() ? 1 : 0);
    xml.setAttribute (followHostBarsAttribute, followHostBars.load() ? 1 : 0);
    xml.setAttribute (showShapingAttribute, showShaping.load() ? 1 : 0);
    xml.setAttribute (showPreviewAttribute, showPreview.load() ? 1 : 0);
}

void SessionFlags::readFrom (const juce::XmlElement& xml)
{
    // An absent or zero size means an old session, which opened at full size. Anything else the editor
    // could not show (negative, not a number, huge) comes back within the range the window scales over.
    const auto storedSize = vrm::Legacy::readDecimal (xml.getStringAttribute (guiSizeAttribute), false).value_or (0.0);
    guiSize = vrm::Legacy::sanitiseEditorScale (juce::exactlyEqual (storedSize, 0.0) ? 1.0 : storedSize, 1.0f);

    showWaveform.exchange (xml.getBoolAttribute (showWaveformAttribute, true));

    if (xml.hasAttribute (useMidiAttribute.toString()))
        useMidi.exchange (xml.getBoolAttribute (useMidiAttribute));

    if (xml.hasAttribute (reverseGuardAttribute.toString()))
        reverseGuard.exchange (xml.getBoolAttribute (reverseGuardAttribute));

    // Sessions from before this setting count bars from time 0, as they always did.
    followHostBars.exchange (xml.getBoolAttribute (followHostBarsAttribute, false));

    // Sessions from before the shaping strip open without it, in a window of the size they had.
    showShaping.exchange (xml.getBoolAttribute (showShapingAttribute, false));

    // Sessions from before the glitch preview open without it, for the same reason.
    showPreview.exchange (xml.getBoolAttribute (showPreviewAttribute, false));
}
