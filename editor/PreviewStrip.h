#pragma once

#include "editor/EditorConnection.h"
#include "editor/FoldingStrip.h"
#include "editor/PatternPreview.h"

/** The glitch preview strip: the Pattern switch (Free, 1, 2, 4 or 8 bars, the one row of
    PreviewLayout::controls) and beside it the lane of the glitches to come, which shows the pattern the
    switch makes. The lane holds no keyboard stop; a screen reader reads it in words. */
class PreviewStrip final : public FoldingStrip
{
public:
    explicit PreviewStrip (const EditorConnection& connection);
    ~PreviewStrip() override;

    void resized() override;

    PatternPreview preview;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreviewStrip)
};
