// The probe library of the booter's tests, copied into a test program folder as
// "libZemiData.so": a library that loads.
extern "C" int ZemiBooterProbe()
{
    return 1;
}
