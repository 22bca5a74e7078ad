#include "plugin/BrakkelAudioProcessor.h"
#include "editor/BrakkelEditor.h"
#include "state/HostPresetState.h"
#include "state/ParameterDocument.h"
#include "state/ParameterLayout.h"
#include "state/SessionDocument.h"

BrakkelAudioProcessor::BrakkelAudioProcessor()
    : vrm::Legacy::AudioProcessorBase (BusesProperties()
                                           .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                           .withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                                       "brakkel")
    , parameters (*this, nullptr, "brakkel", createParameterLayout())
    , handles (ParameterHandles::from (parameters))
    , midiControl (parameters, midiGestures, engageNoteReceived)
{
    if (const auto scale = readSizeDefault())
        guiSize = *scale;

    refreshUserPresets();

    for (auto* parameter : getParameters())
        parameter->addListener (this);

    // Twenty times a second: a tempo drop that needs more memory waits at most a few blocks for it.
    memoryKeeper.startTimerHz (20);
}

BrakkelAudioProcessor::~BrakkelAudioProcessor()
{
    for (auto* parameter : getParameters())
        parameter->removeListener (this);
}

juce::AudioProcessorValueTreeState::ParameterLayout BrakkelAudioProcessor::createParameterLayout()
{
    // The stored MIDI default decides before any parameter exists.
    if (const auto midiDefault = readMidiDefault())
        useMidi.store (*midiDefault);

    return createParameters();
}

void BrakkelAudioProcessor::prepareToPlay (double sampleRate, int)
{
    glitchEngine.prepare (sampleRate);
}

bool BrakkelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

juce::AudioProcessorEditor* BrakkelAudioProcessor::createEditor()
{
    return new BrakkelEditor ({ *this, parameters, glitchEngine.display(), glitchEngine.recording(), *this,
                                engageNoteReceived, hostPosition.bars(), glitchEngine.decisions() });
}

const GlitchEngine::Settings& BrakkelAudioProcessor::settingsForBlock() noexcept
{
    // Reading and checking every parameter costs more than a small block's audio: it is done again only
    // when one has changed (whoever changed it: the host, the editor, a preset, a session).
    if (parametersChanged.exchange (false, std::memory_order_acquire))
        blockSettings = readSettings();

    blockSettings.reverseGuard = reverseGuard.load (std::memory_order_relaxed);
    blockSettings.followHostBars = followHostBars.load (std::memory_order_relaxed);
    return blockSettings;
}

GlitchEngine::Settings BrakkelAudioProcessor::readSettings() const noexcept
{
    return handles.read (static_cast<const SessionFlags&> (*this));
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

template <typename SampleType>
void BrakkelAudioProcessor::processSamples (juce::AudioBuffer<SampleType>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    // A mono track plays on both sides, as a stereo one with the same signal in each channel would;
    // other outputs without an input of their own start silent.
    const auto inputs = getTotalNumInputChannels();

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

    glitchEngine.setOffline (isNonRealtime());
    glitchEngine.beginBlock (hostPosition.read (getPlayHead(), numSamples, glitchEngine.sampleRate()),
                             settingsForBlock(), numSamples);

    if (numChannels < 2)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    // A note acts on its own sample: the block is rendered up to the note, the note changes its
    // parameter, and the rest of the block runs with the new settings.
    int done = 0;

    for (const auto event : midi)
    {
        const auto position = event.samplePosition;

        if (position < 0)
            continue;

        if (position >= numSamples)
            break;

        if (! useMidi.load (std::memory_order_relaxed))
            continue;

        glitchEngine.process (left, right, done, position);
        done = position;

        if (midiControl.handleEvent (event.data, event.numBytes))
        {
            // The note's value counts from its own sample; the parameter's listeners hear of it later, on
            // the message thread.
            blockSettings = readSettings();
            glitchEngine.setSettings (blockSettings);
        }
    }

    glitchEngine.process (left, right, done, numSamples);
}

//==============================================================================
std::unique_ptr<juce::XmlElement> BrakkelAudioProcessor::createParameterDocument() const
{
    return SessionDocument::createParameterDocument (parameters);
}

void BrakkelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto xml = createParameterDocument();
    writeTo (*xml);
    copyXmlToBinary (*xml, destData);
}

void BrakkelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Too short, too long, a wrong magic number, a length of 0 or less, or text that is not XML: nothing
    // changes.
    const auto xml = SessionDocument::documentFromBinary (data, sizeInBytes);

    if (xml == nullptr)
        return;

    // A factory program picked in the host's own preset browser sets the parameters only, as the Options
    // menu applies it: the window, the scope and the other settings stay as the user has them.
    if (! isHostPresetState (*xml))
        readFrom (*xml);

    if (xml->hasTagName (parameters.state.getType()))
        SessionDocument::applyParameterDocument (parameters, *xml);
}

void BrakkelAudioProcessor::loadPresetXml (const juce::String& xmlText)
{
    // Parameters only: a preset never changes the window, the scope, MIDI control or the reverse guard.
    const auto xml = parseParameterDocument (xmlText);

    if (xml != nullptr && xml->hasTagName (parameters.state.getType()))
        SessionDocument::applyParameterDocument (parameters, *xml);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrakkelAudioProcessor();
}
