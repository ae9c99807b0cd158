/*
 * Declares how read problems are added to the list and cleared.
 */
#pragma once
#include "spdriver/ReadProblems.h"

namespace torvin::spdriver {

void reportReadProblem(ReadProblem problem);
void clearReadProblems();

}  // namespace torvin::spdriver
