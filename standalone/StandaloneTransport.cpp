#include "standalone/StandaloneTransport.h"
#include "engine/GlitchEngine.h"

#include <cmath>

namespace
{
/** The transport counts bars as the engine does. */
constexpr double beatsPerBar = SliceClock::beatsPerBar;
} // namespace

void TransportPlayHead::setTempo (double bpm)
{
    if (std::isfinite (bpm))
        tempo = juce::jlimit (lowestTempo, highestTempo, bpm);
}

void TransportPlayHead::play()
{
    state = playingBit; // time 0, playing
}

void TransportPlayHead::stop()
{
    state.fetch_and (~playingBit);
}

void TransportPlayHead::togglePlay()
{
    if (isPlaying())
        stop();
    else
        play();
}

void TransportPlayHead::setSampleRate (double rate)
{
    if (rate > 0.0)
        sampleRate = rate;
}

void TransportPlayHead::advance (int numSamples)
{
    const auto step = (juce::int64) numSamples << 1;

    if (! std::exchange (hasReported, false))
    {
        // Nobody asked where the block was: it played wherever the transport stood.
        if ((state.load() & playingBit) != 0)
            state.fetch_add (step);

        return;
    }

    // The block played as it was reported. If play or stop was pressed since, the new state stands and
    // the next block starts from it.
    if ((reported & playingBit) != 0)
    {
        auto expected = reported;
        state.compare_exchange_strong (expected, reported + step);
    }
}

double TransportPlayHead::beatsAt (juce::int64 samples) const
{
    return (double) samples / sampleRate.load() * tempo.load() / 60.0;
}

TransportPlayHead::BarAndBeat TransportPlayHead::getBarAndBeat() const
{
    const auto beats = (juce::int64) std::floor (beatsAt (getTimeInSamples()));
    return { beats / (juce::int64) beatsPerBar + 1, (int) (beats % (juce::int64) beatsPerBar) + 1 };
}

juce::Optional<juce::AudioPlayHead::PositionInfo> TransportPlayHead::getPosition() const
{
    const auto snapshot = state.load();
    reported = snapshot;
    hasReported = true;

    const auto now = snapshot >> 1;
    const auto beats = beatsAt (now);

    PositionInfo info;
    info.setBpm (tempo.load());
    info.setTimeSignature (TimeSignature{});
    info.setTimeInSamples (now);
    info.setTimeInSeconds ((double) now / sampleRate.load());
    info.setPpqPosition (beats);
    info.setPpqPositionOfLastBarStart (std::floor (beats / beatsPerBar) * beatsPerBar);
    info.setBarCount ((juce::int64) std::floor (beats / beatsPerBar));
    info.setIsPlaying ((snapshot & playingBit) != 0);
    return info;
}

//==============================================================================
void TransportClock::audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputChannelData,
                                                       int numOutputChannels, int numSamples,
                                                       const juce::AudioIODeviceCallbackContext&)
{
    // The device manager adds this callback's output to the processor's: leave it silent.
    for (int channel = 0; channel < numOutputChannels; ++channel)
        if (outputChannelData[channel] != nullptr)
            juce::FloatVectorOperations::clear (outputChannelData[channel], numSamples);

    transport.advance (numSamples);
}

void TransportClock::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    transport.setSampleRate (device->getCurrentSampleRate());
}

//==============================================================================
TempoSlider::TempoSlider()
    : juce::Slider (juce::Slider::IncDecButtons, juce::Slider::TextBoxLeft)
{
}

bool TempoSlider::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey)
    {
        showTextBox();
        return true;
    }

    return juce::Slider::keyPressed (key);
}

void TempoSlider::lookAndFeelChanged()
{
    juce::Slider::lookAndFeelChanged();

    for (auto* child : getChildren())
        child->setWantsKeyboardFocus (false);
}

TransportBar::TransportBar (TransportPlayHead& transportToControl, std::function<void()> showSettings,
                            std::function<bool()> deviceRuns)
    : transport (transportToControl)
    , deviceRunning (std::move (deviceRuns))
{
    // Keyboard users reach the transport first, before the plug-in's panel: Tab goes play, tempo, settings,
    // then on into the panel. None of them takes the space bar for itself, so it still plays and stops
    // from anywhere in the window; Return presses the buttons, the arrow keys move the tempo. A click
    // gives a control the focus too; a click on the strip between them leaves it where it was.
    int order = 1;

    for (auto* control : std::initializer_list<juce::Component*>{ &playButton, &tempoSlider, &settingsButton })
    {
        control->setWantsKeyboardFocus (true);
        control->setMouseClickGrabsKeyboardFocus (true);
        control->setExplicitFocusOrder (order++);
    }

    setMouseClickGrabsKeyboardFocus (false);
    tempoSlider.setTitle ("Tempo");

    playButton.setTooltip ("Play or stop the transport (space bar). Play starts at bar 1.");
    playButton.onClick = [this] { togglePlay(); };
    addAndMakeVisible (playButton);

    tempoLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (tempoLabel);

    tempoSlider.setRange (TransportPlayHead::lowestTempo, TransportPlayHead::highestTempo, 0.1);
    tempoSlider.setValue (transport.getTempo(), juce::dontSendNotification);
    tempoSlider.setTextValueSuffix (" BPM");
    tempoSlider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 90, 24);
    tempoSlider.setIncDecButtonsMode (juce::Slider::incDecButtonsDraggable_Vertical);
    tempoSlider.onValueChange = [this] { transport.setTempo (tempoSlider.getValue()); };
    addAndMakeVisible (tempoSlider);

    position.setJustificationType (juce::Justification::centred);
    position.setFont (juce::FontOptions (18.0f, juce::Font::bold));
    addAndMakeVisible (position);

    settingsButton.onClick = std::move (showSettings);
    addAndMakeVisible (settingsButton);
    addChildComponent (focusRing);

    refresh();
    startTimerHz (30); // smooth enough to follow the beat
}

TransportBar::~TransportBar()
{
    stopTimer();
}

void TransportBar::togglePlay()
{
    if (transport.isPlaying() || deviceRunning())
        transport.togglePlay();

    refresh();
}

void TransportBar::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId).darker (0.3f));
}

void TransportBar::resized()
{
    auto area = getLocalBounds().reduced (6);
    playButton.setBounds (area.removeFromLeft (80));
    area.removeFromLeft (10);
    tempoLabel.setBounds (area.removeFromLeft (50));
    tempoSlider.setBounds (area.removeFromLeft (150));
    settingsButton.setBounds (area.removeFromRight (110));
    position.setBounds (area);
}

void TransportBar::timerCallback()
{
    refresh();
}

void TransportBar::refresh()
{
    const auto running = deviceRunning();

    if (! running && transport.isPlaying())
        transport.stop();

    const auto playing = transport.isPlaying();
    playButton.setButtonText (playing ? "Stop" : "Play");
    playButton.setToggleState (playing, juce::dontSendNotification);

    if (! juce::approximatelyEqual (tempoSlider.getValue(), transport.getTempo()))
        tempoSlider.setValue (transport.getTempo(), juce::dontSendNotification);

    const auto [bar, beat] = transport.getBarAndBeat();
    position.setText (playing   ? "bar " + juce::String (bar) + "  beat " + juce::String (beat)
                      : running ? juce::String ("stopped")
                                : juce::String ("no audio device"),
                      juce::dontSendNotification);
}
