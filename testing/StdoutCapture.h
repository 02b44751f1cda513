#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace testing_kit {

// What the code under test writes to standard output while the capture lives.
class StdoutCapture
{
public:
    StdoutCapture()
        : m_previous(std::cout.rdbuf(m_text.rdbuf()))
    {
    }
    ~StdoutCapture() { std::cout.rdbuf(m_previous); }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    std::string text() const { return m_text.str(); }

private:
    std::ostringstream m_text;
    std::streambuf* m_previous;
};

} // namespace testing_kit
