// The bot brain; it lands with the bot work.
#include "game/ai/AIUnit.h"

namespace vorlax {

// Will look for targets, shoot, turn, walk and jump for bot n.
void BotThink(TWorld&, TTickEnv&, TSoldier&, int) {}

}  // namespace vorlax
