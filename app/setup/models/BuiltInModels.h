#pragma once

#include <QtCore/QStringList>

// Creates the four models built into the program (admittance, impedance, response on a linear
// scale, response in dB) and registers each, in that order, with the models window through
// "GRAPH_RegisterModel". The models window owns every model it answers for; a model nobody
// answered for (no models window on the bus) is deleted here. Returns the four replies in
// registration order.
QStringList RegisterBuiltInModels();
