// The 48 questionnaire ratings in statement order.
#pragma once

#include <array>

using TAnswersArray = std::array<int, 48>;
