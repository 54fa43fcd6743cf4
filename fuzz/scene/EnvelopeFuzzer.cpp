// Envelope and motion blocks of LightWave scene text, read and turned into
// channels: the first byte picks the LightWave 6 envelope, the LightWave 6
// motion or the LightWave 5 envelope reader. (Evaluating channels belongs to
// the curve code and its own tests.)

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scene/lightwave/EnvelopeChannels.h"

namespace {

// Every key of a keyed channel holds as many values as the channel has components.
void checkShape(const kelmar::Channel* channel) {
    if (!channel) return;
    for (std::size_t i = 0; i < channel->keyCount(); ++i)
        if (channel->key(i)->values.size() != channel->componentCount()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    kelmar::LineReader reader(text);
    switch (data[0] % 3) {
        case 0: {
            kelmar::Ref<kelmar::Channel> channel = kelmar::channelFromEnvelope(kelmar::readEnvelope(reader));
            if (channel) kelmar::convertKeyValues(*channel, kelmar::zoomToFov);
            checkShape(channel.get());
            break;
        }
        case 1:
            for (const auto& channel : kelmar::channelsFromEnvelopeGroup(kelmar::readMotion(reader)))
                checkShape(channel.get());
            break;
        default: {
            kelmar::LightWave5Envelope envelope = kelmar::readLightWave5Envelope(reader);
            checkShape(kelmar::channelFromLightWave5Envelope(envelope).get());
            kelmar::LightWave5Motion motion = kelmar::motionFromLightWave5Envelope(envelope);
            checkShape(motion.position.get());
            checkShape(motion.rotation.get());
            checkShape(motion.scale.get());
            break;
        }
    }
    return 0;
}
