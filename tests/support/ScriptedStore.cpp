/*
 * Posts store news chosen by the test to the game's callbacks. Each callback is looked up when the
 * event runs, so one set after the emit call still gets the news, and with none set the news is
 * lost.
 */
#include "platform/EventQueue.h"
#include "support/ScriptedStore.h"

namespace kolvaro {

void ScriptedStore::emitPurchased(const std::string& json) {
    events_.post([this, json] {
        if (listener_.purchased) listener_.purchased(json);
    });
}

void ScriptedStore::emitFailed(const std::string& description) {
    events_.post([this, description] {
        if (listener_.failed) listener_.failed(description);
    });
}

void ScriptedStore::emitRestored(const std::string& json) {
    events_.post([this, json] {
        if (listener_.restored) listener_.restored(json);
    });
}

void ScriptedStore::emitProducts(const std::string& json) {
    events_.post([this, json] {
        if (products_) products_(json);
    });
}

}  // namespace kolvaro
