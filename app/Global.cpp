/*
 * Defines the one string the windows pass messages through.
 */
#include "app/Global.h"

QString Chamada;
