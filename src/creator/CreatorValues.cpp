#include "creator/CreatorValues.h"
