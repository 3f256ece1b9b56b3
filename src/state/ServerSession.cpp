/*
 * Defines the session's static members; `login` starts as false.
 */
#include "state/ServerSession.h"

namespace kolvaro {

bool ServerSession::login = false;
RequestStamps ServerSession::checkConnect;

}  // namespace kolvaro
