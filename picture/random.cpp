/*
 * Holds the single generator, starting at state 1, that programSrand and programRand share.
 */
#include "picture/random.h"

ProgramRandom& programRandom() {
  static ProgramRandom generator;
  return generator;
}
