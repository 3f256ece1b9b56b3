#pragma once

// The scripted stand-ins of the platform services that tests, tools and
// benchmarks use; Platform::forTests fills a platform with them.
#include "platform/Platform.h"
#include "support/MemoryStorage.h"
#include "support/RecordingAdverts.h"
#include "support/RecordingNotifications.h"
#include "support/RecordingSound.h"
#include "support/ScriptedDeviceId.h"
#include "support/ScriptedRandom.h"
#include "support/ScriptedPictures.h"
#include "support/ScriptedSocialBridge.h"
#include "support/ScriptedSocket.h"
#include "support/ScriptedStore.h"
#include "support/RecordingUrlOpener.h"
