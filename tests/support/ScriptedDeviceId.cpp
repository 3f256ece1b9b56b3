/*
 * Answers with the id as it stood at the request, even if the field changes before the queue runs.
 */
#include "support/ScriptedDeviceId.h"

#include "platform/EventQueue.h"

namespace kolvaro {

void ScriptedDeviceId::requestId(std::function<void(std::string id)> done) {
    ++requests;
    events_.post([done = std::move(done), value = id] { done(value); });
}

}  // namespace kolvaro
