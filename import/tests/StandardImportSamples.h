#pragma once

// Small files of the two standard exchange formats, written from their layouts, shared by the
// importers' tests and the writer of the fuzz program's seed inputs.

#include <QtCore/QByteArray>

// An IEC 60076-18 document: the root's attributes, then the bodies of "Transformer",
// "MeasurementSetup" and "MeasurementResult"; a null body leaves the element out.
inline QByteArray IecSampleDocument(const QByteArray& rootAttributes, const char* transformer, const char* setup,
                                    const char* result)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<IECFraFile " + rootAttributes + ">\n";
    if (transformer)
        text += QByteArray("<Transformer identifier=\"T1\">") + transformer + "</Transformer>\n";
    if (setup)
        text += QByteArray("<MeasurementSetup>") + setup + "</MeasurementSetup>\n";
    if (result)
        text += QByteArray("<MeasurementResult>") + result + "</MeasurementResult>\n";
    return text + "</IECFraFile>\n";
}

inline QByteArray IecSampleFile()
{
    return IecSampleDocument(
        "Version=\"1.0\"",
        "<Date>2019-05-14</Date><Time>10h23</Time><Manufacturer>Maker</Manufacturer><TestInstrument>I 1</TestInstrument>"
        "<kV>110/10.5/</kV><MVA>40//</MVA><Foo>bar</Foo>",
        "<ReferenceTerminal>H1</ReferenceTerminal><Comments>c1\nc2</Comments>",
        "<Point frequency=\"20\" amplitude=\"0\" phase=\"0\"/><Point frequency=\"1kHz\" amplitude=\"-6.0206\" "
        "phase=\"-28.6479\"/><Point frequency=\"1 MHz\" amplitude=\"-20\" phase=\"28.6479\"/>");
}

// A CIGRE TB342 file: the lines given, each ended by CR LF.
inline QByteArray XfraSampleLines(std::initializer_list<const char*> lines)
{
    QByteArray text;
    for (const char* line : lines)
        text += QByteArray(line) + "\r\n";
    return text;
}

inline QByteArray XfraSampleFile()
{
    return XfraSampleLines({"identifier: S1", "date: 2019-05-14", "test instrument: I 1", "KV : 110/10/-",
                            "tap position: 5", "comments: c1", "c2", "", "frequency (Hz)\tamplitude (dB)\tphase(degree)",
                            "2.000000E+01\t0.000000E+00\t0.000000E+00", "1000\t-6", "1,0E+06\t\t-2.0E+01\t28.6479"});
}
