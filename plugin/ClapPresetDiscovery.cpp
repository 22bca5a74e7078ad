/*
 * Lists the factory programs to a CLAP host's preset browser. The host reaches discoveryFactory
 * through clapJuceExtensionCustomFactory, which offers one provider descriptor. create checks the
 * provider ID and allocates a Provider that keeps the host's indexer, and destroy frees it when
 * the host hands it back. init declares a single location inside the plug-in to that indexer, and
 * getMetadata names each program there by its name, which is also its load key. programFor turns
 * that key back into the program's parameter document.
 */
#include "plugin/ClapPresetDiscovery.h"
#include "state/FactoryPrograms.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <memory>

namespace
{
const clap_preset_discovery_provider_descriptor providerDescriptor{ CLAP_VERSION_INIT,
                                                                    BRAKKEL_CLAP_ID ".factory-programs",
                                                                    "brakkel factory programs", "vorralune" };

// One provider for each host that asks; it remembers the host's indexer, which it declares its location to.
struct Provider
{
    clap_preset_discovery_provider provider;
    const clap_preset_discovery_indexer* indexer;
};

// provider_data is set in create to the Provider that holds this struct, so the cast holds only
// for providers made there.
const Provider& providerOf (const clap_preset_discovery_provider* provider)
{
    return *static_cast<const Provider*> (provider->provider_data);
}

bool init (const clap_preset_discovery_provider* provider)
{
    const auto* indexer = providerOf (provider).indexer;
    // The location has no path because it lies inside the plug-in; getMetadata answers only for
    // this kind.
    const clap_preset_discovery_location location{ CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT, "brakkel factory programs",
                                                   CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr };
    return indexer->declare_location (indexer, &location);
}

void destroy (const clap_preset_discovery_provider* provider)
{
    // Made by create() below, handed to the host, and given back here.
    std::unique_ptr<Provider> owned (static_cast<Provider*> (provider->provider_data));
}

bool getMetadata (const clap_preset_discovery_provider*, uint32_t locationKind, const char*,
                  const clap_preset_discovery_metadata_receiver* receiver)
{
    if (locationKind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN)
        return false;

    const clap_universal_plugin_id plugin{ "clap", BRAKKEL_CLAP_ID };

    for (const auto& program : factoryPrograms())
    {
        // The name is both display name and load key, which programFor matches. A false from
        // begin_preset ends the listing early, and true is still returned.
        if (! receiver->begin_preset (receiver, program.name, program.name))
            break;

        receiver->add_plugin_id (receiver, &plugin);
        receiver->set_flags (receiver, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
        receiver->add_creator (receiver, "vorralune");
        receiver->add_feature (receiver, program.category);
    }

    return true;
}

const void* getExtension (const clap_preset_discovery_provider*, const char*)
{
    return nullptr;
}

uint32_t count (const clap_preset_discovery_factory*)
{
    return 1;
}

const clap_preset_discovery_provider_descriptor* descriptor (const clap_preset_discovery_factory*, uint32_t index)
{
    return index == 0 ? &providerDescriptor : nullptr;
}

const clap_preset_discovery_provider* create (const clap_preset_discovery_factory*,
                                              const clap_preset_discovery_indexer* indexer, const char* providerId)
{
    // An unknown ID or a missing indexer makes no provider, so nothing is allocated.
    if (indexer == nullptr || providerId == nullptr || std::strcmp (providerId, providerDescriptor.id) != 0)
        return nullptr;

    auto made = std::make_unique<Provider>();
    made->indexer = indexer;
    made->provider = { &providerDescriptor, made.get(), init, destroy, getMetadata, getExtension };
    // The host owns the Provider from here on. provider_data, set to made.get(), lets destroy
    // reclaim it.
    return &made.release()->provider;
}

const clap_preset_discovery_factory discoveryFactory{ count, descriptor, create };
} // namespace

const void* ClapPresetDiscovery::factory (const char* factoryId) noexcept
{
    if (factoryId != nullptr && (std::strcmp (factoryId, CLAP_PRESET_DISCOVERY_FACTORY_ID) == 0 ||
                                 std::strcmp (factoryId, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT) == 0))
        return &discoveryFactory;

    return nullptr;
}

const char* ClapPresetDiscovery::programFor (const char* loadKey) noexcept
{
    if (loadKey == nullptr)
        return nullptr;

    // The search is linear and the name must match exactly, case included, so with duplicate names
    // the earlier program wins.
    for (const auto& program : factoryPrograms())
        if (std::strcmp (program.name, loadKey) == 0)
            return program.xml;

    return nullptr;
}

const void* clapJuceExtensionCustomFactory (const char* factoryId)
{
    return ClapPresetDiscovery::factory (factoryId);
}
