#pragma once
// The whole signal family in one include: any of FeSignal0 .. FeSignal4 is "a signal".
#include "engine/core/FeSignal0.h"
#include "engine/core/FeSignal1.h"
#include "engine/core/FeSignal2.h"
#include "engine/core/FeSignal3.h"
#include "engine/core/FeSignal4.h"
#include "engine/core/FeSignalListener.h"
