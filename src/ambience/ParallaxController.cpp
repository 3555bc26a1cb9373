#include "ambience/ParallaxController.h"

ZP_DEFINE_COMPONENT(ZP::Ambience::ParallaxController, "ParallaxController")
