#include "../AccountsFixture.h"
