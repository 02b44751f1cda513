#pragma once

#include <QtCore/QString>

#include <vector>

// Records of the graph library's messages for callers outside it ("GRAPH_ReqCurveData",
// "GRAPH_AddRange", "GRAPH_EditRange", "GRAPH_DelRange"). Colours are 0x00BBGGRR.

// One shown curve handed out with its points: its three texts and its values.
struct tagCURVE_DATA
{
    int count = 0;
    QString secondText;
    QString name;
    QString thirdText;
    std::vector<double> x;
    std::vector<double> y;
};

// A range marker: a band from start to end along one axis, across the whole other axis. For
// "GRAPH_AddRange" an empty name is replaced in the record by a new GUID text, which the sender
// keeps to remove the marker later. alongX decides the orientation; alongY follows from it.
struct tagRANGEMARKER_DATA
{
    QString name;
    QString text;
    double start = 0;
    double end = 0;
    int xAxisIndex = -1;
    int yAxisIndex = -1;
    bool alongX = true;
    bool alongY = false;
    quint32 colour = 12800;
};

// "GRAPH_AxisLogLin": the user switched an axis of a main graph between logarithmic and linear.
// horizontal and vertical tell which axis it was (the bottom or the left one); the matching
// logarithmic field holds the new state of its "Log" box (1 logarithmic), the other is 0.
struct tagAXISLOGLIN_DATA
{
    int graphType = 0;
    int horizontal = 0;
    int vertical = 0;
    int horizontalLogarithmic = 0;
    int verticalLogarithmic = 0;
};
