// The audio thread and the message thread share the processor. These tests run both at full speed;
// built with ThreadSanitizer they show every data race, and with AddressSanitizer any use of freed memory.

#include "ProcessorHarness.h"
#include "editor/BrakkelEditor.h"
#include "state/FactoryPrograms.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
/** Processes blocks on a thread of its own, as a host's audio thread does, with notes arriving and the
    transport starting and stopping, until stopped. */
struct AudioThread
{
    explicit AudioThread (Host& h)
        : host (h)
    {
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    void run()
    {
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (7);

        for (int n = 0; ! stop; ++n)
        {
            midi.clear();

            if (n % 5 == 0)
            {
                const auto note = 60 + random.nextInt (23);
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 90), random.nextInt (256));
                midi.addEvent (juce::MidiMessage::noteOff (1, note), random.nextInt (256));
            }

            for (int i = 0; i < 256; ++i)
                block.setSample (0, i, random.nextFloat() - 0.5f), block.setSample (1, i, random.nextFloat() - 0.5f);

            host.playHead.isPlaying = (n / 400) % 5 != 4;
            host.process (block, midi);
            ++blocks;
        }
    }

    Host& host;
    std::atomic<bool> stop{ false };
    std::atomic<int> blocks{ 0 };
    std::thread thread;
};

void paint (juce::Component& c)
{
    c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}
} // namespace

TEST (ThreadSafety, TheMessageThreadChangesEverythingWhileAudioRuns)
{
    Host host (48000.0, 256);
    auto& processor = host.processor;
    host.set ("repeat_chance", 80.0f);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto userPreset = processor.parameters.copyState().toXmlString();

    auto editor = std::unique_ptr<BrakkelEditor> (dynamic_cast<BrakkelEditor*> (processor.createEditor()));
    ASSERT_NE (editor, nullptr);

    {
        AudioThread audio (host);
        juce::Random random (11);
        const auto programs = factoryPrograms();

        for (int round = 0; round < 60 || audio.blocks < 400; ++round)
        {
            for (auto* parameter : processor.getParameters())
                if (random.nextInt (4) == 0)
                    parameter->setValueNotifyingHost (random.nextFloat());

            switch (round % 4)
            {
                case 0:
                    processor.setStateInformation (saved.getData(), (int) saved.getSize());
                    break;
                case 1:
                    processor.loadPresetXml (programs[(size_t) round % programs.size()].xml);
                    break;
                case 2:
                    processor.loadPresetXml (userPreset);
                    break;
                default:
                    processor.getStateInformation (saved);
                    break;
            }

            processor.reverseGuard = random.nextBool();
            processor.useMidi = random.nextBool();
            paint (*editor);
            paint (editor->scope);
        }
    }

    editor.reset();
}

TEST (ThreadSafety, PreparingAtAnotherRateWhileTheScopePaints)
{
    Host host (44100.0, 256);
    host.run (100000);
    auto editor = std::unique_ptr<BrakkelEditor> (dynamic_cast<BrakkelEditor*> (host.processor.createEditor()));

    // Some hosts call prepareToPlay from a thread of their own while the window is open.
    std::atomic<bool> done{ false };
    std::thread preparer (
        [&]
        {
            for (int i = 0; i < 20; ++i)
                host.processor.prepareToPlay (i % 2 == 0 ? 96000.0 : 22050.0, 256);

            done = true;
        });

    while (! done)
        paint (editor->scope);

    preparer.join();
    EXPECT_EQ (host.processor.engine().recording().size(), 22050 * 60);
}

TEST (ThreadSafety, TheAudioThreadTakesNoLockOfOurs)
{
    // The scope's resize lock is held here while another thread processes every kind of block: if
    // processBlock ever waited for it, the blocks would not finish.
    Host host (48000.0, 512);
    host.set ("repeat_chance", 100.0f);
    host.processor.reverseGuard = true;

    std::atomic<bool> finished{ false };
    auto& lock = host.processor.engine().recording().resizeLock();
    lock.enter();

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<double> block (2, 512);
            juce::MidiBuffer midi;

            for (int n = 0; n < 2000; ++n)
            {
                block.clear();
                midi.clear();
                midi.addEvent (juce::MidiMessage::noteOn (1, 60 + n % 23, (juce::uint8) 100), n % 512);
                host.playHead.isPlaying = (n / 300) % 3 != 2;
                host.playHead.bpm = n < 1000 ? 120.0 : 87.0;
                host.process (block, midi);
            }

            finished = true;
        });

    for (int waited = 0; waited < 600 && ! finished; ++waited)
        std::this_thread::sleep_for (std::chrono::milliseconds (100));

    EXPECT_TRUE (finished) << "processBlock is waiting for a lock";
    lock.exit();
    audio.join();
}
