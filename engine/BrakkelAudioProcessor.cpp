/*
 * Runs brakkel as a plugin with a stereo output, building the parameter tree and its handles at
 * construction. Each block, in float or double, first gives the extra output channels the mono
 * input or silence. It then hands the glitch engine a transport snapshot and a settings snapshot,
 * and renders the block in pieces split at MIDI events. Without a recording the input passes
 * through untouched. When the host gives no position while playing, the previous position is
 * carried forward by the previous block's length.
 */
#include "engine/BrakkelAudioProcessor.h"
#include "editor/BrakkelEditor.h"

BrakkelAudioProcessor::BrakkelAudioProcessor()
    : vrm::Legacy::AudioProcessorBase (BusesProperties()
                                           .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                           .withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                                       "brakkel")
    , parameters (*this, nullptr, "brakkel", createParameterLayout())
    , handles (ParameterHandles::from (parameters))
    , midiControl (parameters, midiGestures, engageNoteReceived)
{
    // The stored window size is used only when one was saved; otherwise guiSize keeps its own
    // default.
    if (const auto scale = readSizeDefault())
        guiSize = *scale;

    refreshUserPresets();

    // Twenty times a second: a tempo drop that needs more memory waits at most a few blocks for it.
    memoryKeeper.startTimerHz (20);
}

BrakkelAudioProcessor::~BrakkelAudioProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout BrakkelAudioProcessor::createParameterLayout()
{
    // The stored MIDI default decides before any parameter exists.
    if (const auto midiDefault = readMidiDefault())
        useMidi.store (*midiDefault);

    return createParameters();
}

void BrakkelAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // Only the sample rate is passed on; the block size the host announces is ignored, so blocks
    // of any length reach the engine.
    glitchEngine.prepare (sampleRate);
}

bool BrakkelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Only the main output must be stereo; any input layout is accepted, and processSamples copies
    // a mono input into the second channel.
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

juce::AudioProcessorEditor* BrakkelAudioProcessor::createEditor()
{
    return new BrakkelEditor (*this, parameters);
}

GlitchEngine::Settings BrakkelAudioProcessor::readSettings() const noexcept
{
    // A snapshot of every parameter for the engine, plus two flags read from atomics; it is taken
    // at each block's start and again after a MIDI event that changed a parameter.
    GlitchEngine::Settings s;
    s.engage = handles.engage->get();
    s.tripletMode = handles.tripletMode->get();
    s.passThru = handles.passThru->get();
    s.preserveBuffer = handles.preserveBuffer->get();
    s.minGlitchLength = handles.minGlitchLength->get();
    s.maxGlitchLength = handles.maxGlitchLength->get();
    s.forceRepeat = handles.forceRepeat->get();
    s.reverseChance = handles.reverseChance->get();
    s.randomChance = handles.randomChance->get();
    s.repeatChance = handles.repeatChance->get();

    for (size_t row = 0; row < repeatRows.size(); ++row)
        s.repeatChances[row] = handles.repeatChances[row]->get();

    s.userLength = handles.userLength->get();
    s.enableEnvelope = handles.enableEnvelope->get();
    s.longEnvelope = handles.envelopeLength->get();
    s.mixAmount = handles.mixAmount->get();
    s.deterministic = handles.deterministic->get();
    s.randomSeed = handles.randomSeed->get();
    s.reverseGuard = reverseGuard.load (std::memory_order_relaxed);
    s.followHostBars = followHostBars.load (std::memory_order_relaxed);
    return s;
}

//==============================================================================
void BrakkelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processSamples (buffer, midi);
}

void BrakkelAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    processSamples (buffer, midi);
}

GlitchEngine::Transport BrakkelAudioProcessor::takePositionSnapshot (int numSamples)
{
    const auto* host = getPlayHead();

    if (const auto position =
            host != nullptr ? host->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>{})
    {
        // Resetting first means any field the host leaves out this block falls back to its default
        // rather than keeping the last block's value.
        positionInfo.resetToDefault();

        if (const auto sig = position->getTimeSignature())
        {
            positionInfo.timeSigNumerator = sig->numerator;
            positionInfo.timeSigDenominator = sig->denominator;
        }

        if (const auto loop = position->getLoopPoints())
        {
            positionInfo.ppqLoopStart = loop->ppqStart;
            positionInfo.ppqLoopEnd = loop->ppqEnd;
        }

        if (const auto frameRate = position->getFrameRate())
            positionInfo.frameRate = *frameRate;

        if (const auto seconds = position->getTimeInSeconds())
            positionInfo.timeInSeconds = *seconds;

        if (const auto lastBarStart = position->getPpqPositionOfLastBarStart())
            positionInfo.ppqPositionOfLastBarStart = *lastBarStart;

        if (const auto ppq = position->getPpqPosition())
            positionInfo.ppqPosition = *ppq;

        if (const auto origin = position->getEditOriginTime())
            positionInfo.editOriginTime = *origin;

        if (const auto bpm = position->getBpm())
            positionInfo.bpm = *bpm;

        if (const auto samples = position->getTimeInSamples())
            positionInfo.timeInSamples = *samples;

        positionInfo.isPlaying = position->getIsPlaying();
        positionInfo.isRecording = position->getIsRecording();
        positionInfo.isLooping = position->getIsLooping();

        // The engine is given a musical position only when the host gave all three: the beat
        // position, the last bar start and the time signature.
        hostGaveMusicalPosition = position->getPpqPosition().hasValue() &&
                                  position->getPpqPositionOfLastBarStart().hasValue() &&
                                  position->getTimeSignature().hasValue();
    }
    else if (positionInfo.isPlaying)
    {
        // Some hosts (LV2 ones among them) report the position only when it changes. While the transport
        // runs, a block without a position follows the previous one, as the host's own clock does.
        positionInfo.timeInSamples += previousBlockLength;

        if (const auto rate = glitchEngine.sampleRate(); rate > 0.0)
        {
            positionInfo.timeInSeconds += previousBlockLength / rate;

            // The musical position moves on with it, over a bar line if it comes.
            positionInfo.ppqPosition += previousBlockLength / rate * positionInfo.bpm / 60.0;
            // Quarters per bar: 4/4 gives 4 and 6/8 gives 3; the denominator is held at least 1 so
            // it never divides by zero.
            const auto barQuarters =
                positionInfo.timeSigNumerator * 4.0 / juce::jmax (1, positionInfo.timeSigDenominator);

            // The guard keeps a zero or negative numerator from looping forever, and the loop
            // moves the bar start on in whole bars; at 120 bpm and 48 kHz, a 512-sample block
            // advances the position by about 0.0213 quarters.
            if (barQuarters > 0.0)
                while (positionInfo.ppqPosition - positionInfo.ppqPositionOfLastBarStart >= barQuarters)
                    positionInfo.ppqPositionOfLastBarStart += barQuarters;
        }
    }

    // Remembered so that a following block without a position advances by this one's length; a
    // stopped transport with no position keeps positionInfo as it was.
    previousBlockLength = numSamples;

    GlitchEngine::Transport transport;
    transport.bpm = positionInfo.bpm;
    transport.timeInSamples = positionInfo.timeInSamples;
    transport.isPlaying = positionInfo.isPlaying;
    transport.ppqPosition = positionInfo.ppqPosition;
    transport.hasMusicalPosition = hostGaveMusicalPosition;
    transport.ppqOfLastBarStart = positionInfo.ppqPositionOfLastBarStart;
    transport.timeSigNumerator = positionInfo.timeSigNumerator;
    transport.timeSigDenominator = positionInfo.timeSigDenominator;
    return transport;
}

template <typename SampleType>
void BrakkelAudioProcessor::processSamples (juce::AudioBuffer<SampleType>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    // A mono track plays on both sides, as a stereo one with the same signal in each channel would;
    // other outputs without an input of their own start silent.
    const auto inputs = getTotalNumInputChannels();

    // With one input this loop covers channel 1 alone on a stereo output; with two inputs it does
    // nothing.
    for (auto channel = inputs; channel < juce::jmin (getTotalNumOutputChannels(), numChannels); ++channel)
    {
        if (inputs == 1)
            buffer.copyFrom (channel, 0, buffer, 0, 0, numSamples);
        else
            buffer.clear (channel, 0, numSamples);
    }

    // Without memory for the recording there is no effect: the input passes through untouched.
    if (! glitchEngine.hasRecording())
        return;

    // The engine is handed the transport and settings for every block that has a recording, before
    // the check for two channels.
    glitchEngine.setOffline (isNonRealtime());
    glitchEngine.beginBlock (takePositionSnapshot (numSamples), readSettings(), numSamples);

    if (numChannels < 2)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    // A note acts on its own sample: the block is rendered up to the note, the note changes its
    // parameter, and the rest of the block runs with the new settings.
    int done = 0;

    // MidiBuffer yields events in sample order, so once one lies at or past the block's end, all
    // the rest do too.
    for (const auto event : midi)
    {
        const auto position = event.samplePosition;

        if (position < 0)
            continue;

        if (position >= numSamples)
            break;

        // With MIDI off, events are passed over without splitting the block.
        if (! useMidi.load (std::memory_order_relaxed))
            continue;

        // Renders from done up to the event with the settings so far: a 512-sample block with a
        // note at 100 renders 0 to 100, applies the note, then renders 100 to 512. Two notes on
        // one sample leave an empty piece between them.
        glitchEngine.process (left, right, done, position);
        done = position;

        // Settings are read again only when the event changed a parameter.
        if (midiControl.handleEvent (event.data, event.numBytes))
            glitchEngine.setSettings (readSettings());
    }

    glitchEngine.process (left, right, done, numSamples);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The host's factory for the plugin; the host takes ownership of the new processor.
    return new BrakkelAudioProcessor();
}
