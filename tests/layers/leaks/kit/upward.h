// A kit header that reaches up into the player.
#pragma once

#include <QWidget>

#include "player/main_window.h"
