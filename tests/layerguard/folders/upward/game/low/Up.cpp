// A lower folder reaching a higher one: the check must refuse it.
#include "game/high/High.h"
