#pragma once

#include "engine/GlitchDecision.h"
#include "engine/GlitchForecast.h"
#include "engine/GlitchSettings.h"
#include "engine/GlitchVoice.h"
#include "engine/Recording.h"
#include "engine/SliceClock.h"
#include "engine/SnapshotSlot.h"
#include "engine/Transport.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <limits>

/** brakkel's sound: records one bar of stereo input and plays it back as tempo-synced glitches.

    The host timeline is cut into bars and slices (SliceClock). When a glitch has run its slices, the next
    slice boundary draws the next one (GlitchDecision), so a seed always gives the same performance. This
    class drives the block: it follows the transport, records, moves the read head through the glitch's
    cycles, shapes them with the envelope and mixes them with the input.

    The engine knows nothing of plug-ins. Per block it is given the host's transport and a plain snapshot
    of the settings (beginBlock), then renders the block in one or more pieces (process); a MIDI note
    between two pieces changes the settings for the rest of the block (setSettings). What the editor and
    the renderer show is published in one Display of atomics, so no reader works the rules out again.
*/
class GlitchEngine final
{
public:
    using Settings = GlitchSettings;
    using Transport = ::Transport;

    /** The engine's state as the editor and tools may read it at any time, from any thread. The values
        are independent atomics: a reader may see a mix of old and new ones, which only matters for drawing. */
    struct Display
    {
        std::atomic<double> samplesPerBar{ 100.0 };

        /** The bar the host's tempo asks for, even while the engine cannot play it yet. */
        std::atomic<double> requestedSamplesPerBar{ 0.0 };

        /** No memory could be had for the recording: the effect passes its input through. */
        std::atomic<bool> recordingUnavailable{ false };
        std::atomic<int> slicesPerBar{ 16 };
        std::atomic<bool> playing{ false };
        std::atomic<int> writePosition{ 0 }; // stored last in a block, after the samples it covers

        /** How many samples have been recorded, and a count that moves whenever the record head jumps (a
            start, a stop, a loop): between two looks with no jump, the samples recorded are the ones just
            behind the record head. */
        std::atomic<std::int64_t> samplesRecorded{ 0 };
        std::atomic<std::int64_t> recordHeadJumps{ 0 };
        std::atomic<int> readPosition{ 0 };
        std::atomic<int> glitchStartSlice{ 0 };
        std::atomic<int> glitchSlices{ 0 };
        std::atomic<bool> forward{ true };
        std::atomic<bool> repeatActive{ false };
        std::atomic<int> repeatLength{ 0 };

        /** How many glitches have been decided, and the host time of the latest decision (the new glitch
            sounds from the sample after it). */
        std::atomic<std::int64_t> glitchCount{ 0 };
        std::atomic<std::int64_t> lastDecisionTime{ -1 };

        /** How many slice boundaries have passed, the host time of the latest and which slice of its bar it
            starts: with one boundary in a block at most, a tool sees the engine's whole grid. */
        std::atomic<std::int64_t> boundaryCount{ 0 };
        std::atomic<std::int64_t> lastBoundaryTime{ -1 };
        std::atomic<int> lastBoundarySlice{ 0 };

        /** The host time of the first slice boundary at or after the end of the last block, at the clock of
            that block: a tool that wants to see every decision ends its next block there. */
        std::atomic<std::int64_t> nextBoundaryTime{ 0 };
    };

    GlitchEngine();

    /** Sizes the recording for a sample rate (allocates; not on the audio thread) and waits for the next
        playback start. */
    void prepare (double sampleRate);

    /** Makes resident the memory that the bar at the host's tempo reaches, with room for slower tempos.
        Call it regularly from the message thread; the audio thread never touches new memory itself. */
    void keepRecordingResident();

    /** Offline (rendering faster than real time), the engine may make memory resident itself instead of
        holding off until the message thread has done it. */
    void setOffline (bool isOffline) noexcept { offline = isOffline; }

    /** False when no memory could be had for the recording; the effect should then pass its input
        through. */
    bool hasRecording() const noexcept { return ! published.recordingUnavailable.load (std::memory_order_relaxed); }

    /** Starts a block of `numSamples`: the slice clock, the transport sync and the mix ramp. The settings'
        values must lie within their parameters' ranges. */
    void beginBlock (const Transport& transport, const Settings& settings, int numSamples) noexcept;

    /** Replaces the settings for the rest of the block, as a MIDI note or a host's timed parameter change
        does on its own sample; a new mix glides from there to the block's end. Every value must lie within
        its parameter's range (the parameter table's range check sees to it). */
    void setSettings (const Settings& settings) noexcept;

    /** Renders samples [start, end) of the block in place; `left` and `right` hold the input on entry. */
    void process (float* left, float* right, int start, int end) noexcept;
    void process (double* left, double* right, int start, int end) noexcept;

    /** With runs off, every sample goes one by one: the reference the runs must equal to the bit. */
    void setRunsEnabled (bool enabled) noexcept { runsEnabled = enabled; }

    /** Reseeds the glitch generator, as a seeded playback start does. */
    void setSeed (std::int64_t seed) noexcept { random.setSeed (seed); }

    const Display& display() const noexcept { return published; }

    /** The settings the engine plays with now. */
    const Settings& settings() const noexcept { return current; }

    /** Where the decisions stood at the latest slice boundary (or start): a forecast runs on from it. */
    const SnapshotSlot<DecisionState>& decisions() const noexcept { return decisionState; }
    const Recording& recording() const noexcept { return recordBuffer; }
    Recording& recording() noexcept { return recordBuffer; }
    const juce::Random& generator() const noexcept { return random; }
    float engageLevel() const noexcept { return engage; }
    bool isWaitingForStart() const noexcept { return resyncPending; }
    std::int64_t blockStart() const noexcept { return blockStartTime; }
    double sampleRate() const noexcept { return currentSampleRate; }

private:
    template <typename SampleType>
    void processSamples (SampleType* left, SampleType* right, int start, int end) noexcept;

    /** What a piece of a block plays with. */
    struct Piece
    {
        int recordLength;
        double bar;
        bool isPlaying, guardEdges, barEndsBetweenSamples;
        int topIndex;
    };

    int runLength (int i, int end, const Piece& piece) const noexcept;
    GlitchVoice::Reach reach (const Piece& piece) const noexcept { return { piece.recordLength, piece.bar }; }

    template <typename SampleType>
    void processRun (SampleType* left, SampleType* right, int i, int n, const Piece& piece) noexcept;

    void prepareRecording (double sampleRate);
    static void warmUp();
    bool updateClock (const Transport& transport) noexcept;
    void synchroniseTransport (bool hostPlaying, bool preRoll) noexcept;
    void startPlaying() noexcept;
    void stopPlaying() noexcept;
    bool isRecordedInTime (const Glitch& candidate) const noexcept;
    /** The clock's side of a decision: slices, their length, the bar's, the repeat lengths. */
    DecisionPoint decisionPoint() const noexcept;
    void startNextGlitch (std::int64_t time, std::int64_t bar, int slice) noexcept;
    void publishDecisions (std::int64_t time, std::int64_t bar, int slice, bool decided) noexcept;
    void startPattern (std::int64_t bar, int slice, bool onBoundary) noexcept;
    int boundariesToDecision (std::int64_t nextBoundary) const noexcept;
    int samplesToDecision() const noexcept;
    void followTheClock() noexcept;
    void aimAtDecision (bool jumped) noexcept;
    void bridgeToDecision() noexcept;
    void publishNextBoundary (std::int64_t time) noexcept;
    void publishGlitch() noexcept;
    int residentTarget (double barLength) const noexcept;

    Settings current;
    Display published;
    SnapshotSlot<DecisionState> decisionState;
    Recording recordBuffer;
    SliceClock clock;

    // Transport.
    double currentSampleRate = 0.0;
    bool offline = false;
    std::int64_t blockStartTime = 0;
    std::int64_t previousBlockStartTime = 0;
    int previousBlockSamples = 0; // of the last block that ran the playing branch
    bool playing = false;
    bool startedThisBlock = false;
    bool resyncPending = true;

    // Where the last block left the record head, and the slice length it played: a block that starts
    // elsewhere, or cut into other slices, has moved the boundary the glitch playing was timed to end on.
    double expectedOffset = 0.0;
    double previousSliceLength = 0.0;
    bool clockRuns = false;
    bool runsEnabled = true;
    int writePosition = 0;

    // The glitch playing: its slices, and its sound.
    int slicesUntilDecision = 0;
    int glitchStartSlice = 0;
    int glitchSlices = 0;
    Glitch glitch;          // as it plays (or as a start plays it)
    Glitch lastDecision;    // as the latest decision drew it
    GlitchVoice voice{ current, recordBuffer };
    juce::Random random;
    std::int64_t patternSeed = 0; // where each span of a pattern starts the generator again

    // Output. After a stop the glitch fades into the stopped sound by stopFade.
    float engage = 0.0f;
    float stopFade = 0.0f;
    bool clearAfterStopFade = false;
    double lastMix = 0.0;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mixRamp;

    // The block: its length, and how much of it is rendered.
    int blockLength = 0;
    int renderedTo = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlitchEngine)
};
