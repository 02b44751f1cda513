#pragma once

#include <QtCore/QStringList>

// Creates the custom model's template (bound to no file; the user builds new models from it) and
// the four models built into the program (admittance, impedance, response on a linear scale,
// response in dB) and registers each, in that order, with the models window through
// "GRAPH_RegisterModel". The models window owns every model it answers for; a model nobody
// answered for (no models window on the bus) is deleted here. Returns the five replies in
// registration order.
QStringList RegisterBuiltInModels();
