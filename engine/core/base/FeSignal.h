#pragma once
// The whole signal family in one include: any of FeSignal0 .. FeSignal4 is "a signal".
#include "engine/core/base/FeSignal0.h"
#include "engine/core/base/FeSignal1.h"
#include "engine/core/base/FeSignal2.h"
#include "engine/core/base/FeSignal3.h"
#include "engine/core/base/FeSignal4.h"
#include "engine/core/base/FeSignalListener.h"
