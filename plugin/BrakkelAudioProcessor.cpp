#include "plugin/BrakkelAudioProcessor.h"
#include "editor/BrakkelEditor.h"
#include "plugin/ClapPresetDiscovery.h"
#include "plugin/RoundedPlayHead.h"
#include "state/HostPresetState.h"
#include "state/ParameterDocument.h"
#include "state/ParameterLayout.h"
#include "state/SessionDocument.h"

#include <algorithm>
#include <cstdint>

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
bool BrakkelAudioProcessor::supportsDirectEvent (uint16_t spaceId, uint16_t type)
{
    return spaceId == CLAP_CORE_EVENT_SPACE_ID && type == CLAP_EVENT_PARAM_VALUE;
}

void BrakkelAudioProcessor::handleDirectEvent (const clap_event_header_t* event, int)
{
    // The wrapper hands over every event before it renders the block; the block applies them in its turn.
    const auto* change = reinterpret_cast<const clap_event_param_value*> (event);

    if (! parameterEvents.push (*change))
        handleParameterChange (change);
}

void BrakkelAudioProcessor::clap_direct_paramsFlush (const clap_input_events* in, const clap_output_events*) noexcept
{
    // Outside a block there is no sample to wait for: each change takes effect at once.
    for (uint32_t index = 0; index < in->size (in); ++index)
    {
        const auto* event = in->get (in, index);

        if (event != nullptr && supportsDirectEvent (event->space_id, event->type))
            handleParameterChange (reinterpret_cast<const clap_event_param_value*> (event));
    }
}

bool BrakkelAudioProcessor::presetLoadFromLocation (uint32_t locationKind, const char* location,
                                                    const char* loadKey) noexcept
{
    const auto* program =
        locationKind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN ? ClapPresetDiscovery::programFor (loadKey) : nullptr;

    if (program == nullptr)
    {
        reportPresetLoadError (locationKind, location, loadKey, 0, "brakkel has no factory program of that name");
        return false;
    }

    // The wrapper tells the host it is loaded.
    loadPresetXml (program);
    return true;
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

    // Without memory for the recording there is no effect: the input passes through untouched (a CLAP
    // host's parameter changes still arrive).
    if (! glitchEngine.hasRecording())
    {
        applyParameterEvents();
        return;
    }

    glitchEngine.setOffline (isNonRealtime());

    // Changes on the block's first sample count from its start, as a host without sample times sets them
    // before the block: the clock, the filter and the mix's glide see them.
    std::size_t nextChange = 0;

    for (; nextChange < parameterEvents.size() && parameterEvents[nextChange].header.time == 0; ++nextChange)
        handleParameterChange (&parameterEvents[nextChange]);

    RoundedPlayHead roundedHead (getPlayHead(), glitchEngine.sampleRate());
    auto* const head = is_clap ? &roundedHead : getPlayHead();
    glitchEngine.beginBlock (hostPosition.read (head, numSamples, glitchEngine.sampleRate()), settingsForBlock(),
                             numSamples);

    if (numChannels < 2)
    {
        applyParameterEvents (nextChange);
        return;
    }

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    // A note or a parameter change acts on its own sample: the block is rendered up to it, it changes its
    // parameter, and the rest of the block runs with the new settings. Changes on the same sample as a note
    // come first.
    int done = 0;

    const auto renderUpTo = [&] (int position)
    {
        if (position > done)
        {
            glitchEngine.process (left, right, done, position);
            done = position;
        }
    };

    const auto applyChangesUpTo = [&] (int position)
    {
        auto changed = false;

        for (; nextChange < parameterEvents.size(); ++nextChange)
        {
            const auto& change = parameterEvents[nextChange];
            const auto time = static_cast<int> (
                std::min<std::uint32_t> (change.header.time, static_cast<std::uint32_t> (numSamples)));

            if (time > position)
                break;

            renderUpTo (time);
            handleParameterChange (&change);
            changed = true;
        }

        if (changed)
        {
            parametersChanged.store (false, std::memory_order_relaxed);
            blockSettings = readSettings();
            glitchEngine.setSettings (blockSettings);
        }
    };

    for (const auto event : midi)
    {
        const auto position = event.samplePosition;

        if (position < 0)
            continue;

        if (position >= numSamples)
            break;

        if (! useMidi.load (std::memory_order_relaxed))
            continue;

        applyChangesUpTo (position);
        renderUpTo (position);

        if (midiControl.handleEvent (event.data, event.numBytes))
        {
            // The note's value counts from its own sample; the parameter's listeners hear of it later, on
            // the message thread.
            blockSettings = readSettings();
            glitchEngine.setSettings (blockSettings);
        }
    }

    applyChangesUpTo (numSamples);
    parameterEvents.clear();
    renderUpTo (numSamples);
}

void BrakkelAudioProcessor::applyParameterEvents (std::size_t from) noexcept
{
    for (auto index = from; index < parameterEvents.size(); ++index)
        handleParameterChange (&parameterEvents[index]);

    parameterEvents.clear();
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
