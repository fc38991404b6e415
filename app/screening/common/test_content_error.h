// Test content that cannot be used to run a test (missing statements or sentences, a broken block).
#pragma once

#include "app/core/workstation_error.h"

class ETestContentError : public EWorkstationError
{
public:
    using EWorkstationError::EWorkstationError;
};
