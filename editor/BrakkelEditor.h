#pragma once

#include "editor/DelayCompensation.h"
#include "editor/DiceButton.h"
#include "editor/EditorConnection.h"
#include "editor/EngageButton.h"
#include "editor/PreviewStrip.h"
#include "editor/RecordingNotice.h"
#include "editor/Scope.h"
#include "editor/ShapingStrip.h"
#include "vrm/ScrubbableInput.h"
#include "vrm/legacy/AudioProcessorEditorWithModals.h"
#include "vrm/legacy/OptionsMenu.h"
#include "vrm/uikit/FocusHome.h"
#include "vrm/uikit/FocusRing.h"
#include "vrm/uikit/Knobs.h"
#include "vrm/uikit/LeftClickOnly.h"
#include "vrm/uikit/ParameterWidget.h"
#include "vrm/uikit/VRMLaF.h"
#include "vrm/uikit/ValueBubble.h"

/** The look and feel of the editor's knobs and fader: their value bubbles always open to the left. */
class PopupLeftLaF final : public vrm::VRMLaF
{
public:
    int getSliderPopupPlacement (juce::Slider&) override { return juce::BubbleComponent::left; }
};

/** The plug-in window: every control on the front-plate picture, attached to its parameter, the strips
    the Options menu shows under it (the repeat shaping, the glitch preview), the scope along the bottom,
    all scaled by one factor, from half the large size to twice it (the Options menu offers 0.5, 0.666 and
    1; the host's edge, the window manager's or the corner grip give any scale between). Geometry is written
    in units of a 1200 × 519 panel: the front plate is 369 units tall, each strip that shows adds its own
    height, and the scope 150.

    The window keeps its proportions when it is resized. A host that gives it another size (one that does
    not follow a resize request) gets the panel at the largest scale that fits, from the top left, with the
    rest filled: nothing is ever stretched. */
class BrakkelEditor final : public vrm::Legacy::AudioProcessorEditorWithModals
{
public:
    explicit BrakkelEditor (const EditorConnection& connection);
    ~BrakkelEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Resizes the window and everything in it, the value bubbles' distances included; the processor keeps
        the scale with the session. */
    void setScale (float newScale);

    /** The window's size in pixels at a scale, for the strips and the scope that show now. */
    juce::Point<int> sizeFor (float scaleToShow) const;

    /** The largest scale whose window fits in width × height pixels, within the range the window takes. */
    float scaleToFit (int width, int height) const;

    /** The scale for a window of width × height pixels: the current one while its panel fits there and
        meets one of its edges, otherwise the largest that fits. */
    float scaleForWindow (int width, int height) const;

    /** The panel's size at the current scale: the whole window, unless the host gave the window another
        size; then the panel sits at the top left and the rest is filled. */
    juce::Point<int> getPanelSize() const { return sizeFor (scale); }

    /** "Show waveform": shows or hides the scope strip and resizes the window to match. */
    void toggleWaveform();

    /** "Show ..." of a strip: shows or hides it and resizes the window to match. */
    void toggleStrip (FoldingStrip& strip);

    /** The window's height in panel units: the front plate, the strips that show and the scope if it shows. */
    int getBaseHeight() const;

    /** Where the strips and the scope begin under the front plate, in pixels; the panel's height when
        nothing shows under it. */
    int getPlateBottom() const;

    /** The window's width, and its height with the scope and without it or any strip, in panel units. */
    static constexpr int baseWidth = 1200, baseHeightWithScope = 519, baseHeightWithoutScope = 369;
    static constexpr int scopeBaseHeight = baseHeightWithScope - baseHeightWithoutScope;

    EditorConnection connection;
    juce::AudioProcessorValueTreeState& valueTreeState;
    SessionFlags& flags;

    std::unique_ptr<vrm::LeftClickOnly<EngageButton>> engageButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> engageAttachment;

    using Widget = std::unique_ptr<vrm::UIKit::ParameterWidget>;
    Widget mixAmount, tripletMode, passThru, preserveBuffer, maxGlitchLength, minGlitchLength, randomChance,
        reverseChance, repeatChance, forceRepeat;
    std::vector<Widget> repeatKnobs;
    Widget userLength, enableEnvelope, envelopeLength, deterministic;

    /** The seed field's text: the seed as a whole number, truncated, without digit grouping. */
    std::function<juce::String (float)> randomSeed = [] (float value) { return juce::String ((int) value); };

    vrm::AttachedScrubbable randomSeedField;
    DiceButton diceButton;

    /** Enables the seed field whenever `deterministic` changes, whatever changed it. */
    std::unique_ptr<juce::ParameterAttachment> deterministicFollower;

    vrm::Legacy::OptionsMenu<vrm::Legacy::AudioProcessorBase, BrakkelEditor> optionsMenu;
    Scope scope;

    /** The strips under the front plate, and all of them in the order they stack, top down: the glitch
        preview last, next to the scope, which shows the bar it looks ahead from. */
    ShapingStrip shapingStrip;
    PreviewStrip previewStrip;
    const std::vector<FoldingStrip*> strips{ &shapingStrip, &previewStrip };

    RecordingNotice recordingNotice;
    juce::TooltipWindow tooltipWindow;
    PopupLeftLaF popupLeftLaF;
    juce::Image panelImage;
    bool minKnobOverMax = false, minKnobWithinMax = true;
    DelayCompensation delayCompensation;
    float scale = 0.666f;

    /** The ring round the control that has keyboard focus. */
    vrm::UIKit::FocusRing focusRing;

    /** The editor itself holds the focus when its window gets it, until Tab goes to a control. */
    vrm::UIKit::FocusHome focusHome{ *this };

    /** One value bubble for every knob and the fader, with its distance from the control in panel units;
        declared last, so they go before their sliders. */
    std::vector<std::pair<std::unique_ptr<vrm::UIKit::ValueBubble>, float>> valueBubbles;

private:
    /** Sizes the window by the panel's proportions, fitting a size a host or a hand asks for. */
    class Proportions final : public juce::ComponentBoundsConstrainer
    {
    public:
        explicit Proportions (const BrakkelEditor& e)
            : editor (e)
        {
        }

        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                          const juce::Rectangle<int>& limits, bool stretchingTop, bool stretchingLeft,
                          bool stretchingBottom, bool stretchingRight) override;

    private:
        const BrakkelEditor& editor;
    };

    Proportions proportions{ *this };

    /** Takes a new scale for everything inside the window, without resizing it; `remember` keeps it with
        the session. */
    void applyScale (float newScale, bool remember);

    /** The scale at which the window fits on the screen it opens on, with room for the host's frame. */
    float limitToScreen (float wanted) const;

    /** Flips the session's flag for a part under the front plate, shows or hides the part to match and
        resizes the window. */
    void toggleShown (std::atomic<bool>& shownFlag, juce::Component& part);

    Widget makeWidget (const juce::String& parameterID, vrm::UIKit::WidgetType type);
    void configureKnob (Widget& widget, int numMarks, vrm::UIKit::MarkStyle markStyle);
    void addBubble (juce::Slider& slider, float distance);
    void checkMinimumTint (bool changedByMaximum);
    void applyValueBubbles();
    void sizeWindow();
    void installOptionsMenuHooks();
    void updateSeedFieldEnablement();
    std::vector<juce::Slider*> slidersUsingPopupLeft() const;
    void setKeyboardOrder();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrakkelEditor)
};
