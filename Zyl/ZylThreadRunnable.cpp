/*
 * Default bodies for ZylRunnable: Run and Done do nothing; destructor defaulted.
 */
#include "ZylThreadRunnable.h"

ZylRunnable::~ZylRunnable() = default;

void ZylRunnable::Run() {}

void ZylRunnable::Done(bool /*failed*/) {}
