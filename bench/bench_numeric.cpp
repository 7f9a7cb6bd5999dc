// SPDX-License-Identifier: GPL-3.0-or-later
// numeric::TextToNumber and NumberToText per call, against the raw
// std::from_chars and std::to_chars on the same inputs (a few thousand
// varied numbers: whole, fractional, large and tiny, negative).
//
//   bench_numeric [--repetitions N]
//
// Prints per call in nanoseconds, min / median / max over N passes over all
// inputs, and the ratio raw time / our time of each pass (1 = as fast as
// the raw function; the target is at least 0.5).
#include "bench_stats.h"

#include "numeric/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using bench::argument;
using bench::nowMicroseconds;

namespace {

std::vector<double> varied(std::size_t count)
{
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> exponent(-12, 20);
    std::vector<double> values;
    values.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        double value = 0;
        switch (i % 5) {
        case 0: value = double(random() % 100000); break;                              // whole
        case 1: value = double(random() % 10000) / 100.0; break;                      // two decimals
        case 2: value = unit(random) * 1000.0; break;                                 // full precision
        case 3: value = unit(random) * std::pow(10.0, exponent(random)); break;       // large and tiny
        case 4: value = -double(random() % 1000000) / 8.0; break;                     // negative
        }
        values.push_back(value);
    }
    return values;
}

volatile double doubleSink;
volatile std::size_t sizeSink;

}  // namespace

int main(int argc, char** argv)
{
    const int repetitions = argument(argc, argv, "--repetitions", 200);
    const numeric::NumberLocale point{".", ","};
    const numeric::NumberLocale russian{",", "\xC2\xA0"};

    const std::vector<double> values = varied(4000);
    std::vector<std::string> texts, russianTexts;
    for (double value : values) {
        texts.push_back(numeric::NumberToText(value, point));
        russianTexts.push_back(numeric::NumberToText(value, russian));
    }
    const double perCall = 1000.0 / double(values.size());  // us per pass -> ns per call

    std::vector<double> ours, raw, ratio, oursRussian;
    for (int r = -1; r < repetitions; ++r) {  // pass -1 warms the caches and is dropped
        double start = nowMicroseconds();
        double sum = 0;
        for (const std::string& text : texts)
            sum += numeric::TextToNumber(text, point);
        const double oursTime = nowMicroseconds() - start;
        doubleSink = sum;

        start = nowMicroseconds();
        sum = 0;
        for (const std::string& text : texts) {
            double value = 0;
            std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
            sum += value;
        }
        const double rawTime = nowMicroseconds() - start;
        doubleSink = sum;

        start = nowMicroseconds();
        sum = 0;
        for (const std::string& text : russianTexts)
            sum += numeric::TextToNumber(text, russian);
        const double oursRussianTime = nowMicroseconds() - start;
        doubleSink = sum;
        if (r < 0)
            continue;
        oursRussian.push_back(oursRussianTime * perCall);

        ours.push_back(oursTime * perCall);
        raw.push_back(rawTime * perCall);
        ratio.push_back(rawTime / oursTime);
    }
    bench::print("convert", "TextToNumber", bench::summarise(ours), "ns");
    bench::print("convert", "TextToNumber-russian", bench::summarise(oursRussian), "ns");
    bench::print("convert", "from_chars", bench::summarise(raw), "ns");
    bench::print("ratio", "from_chars/TextToNumber", bench::summarise(ratio), "x");

    ours.clear();
    raw.clear();
    ratio.clear();
    for (int r = -1; r < repetitions; ++r) {
        double start = nowMicroseconds();
        std::size_t length = 0;
        for (double value : values)
            length += numeric::NumberToText(value, russian).size();
        const double oursTime = nowMicroseconds() - start;
        sizeSink = length;

        // The raw conversion writing the same 15 significant digits.
        start = nowMicroseconds();
        length = 0;
        for (double value : values) {
            char buffer[32];
            length += std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15).ptr
                      - buffer;
        }
        const double rawTime = nowMicroseconds() - start;
        sizeSink = length;
        if (r < 0)
            continue;

        ours.push_back(oursTime * perCall);
        raw.push_back(rawTime * perCall);
        ratio.push_back(rawTime / oursTime);
    }
    bench::print("convert", "NumberToText", bench::summarise(ours), "ns");
    bench::print("convert", "to_chars", bench::summarise(raw), "ns");
    bench::print("ratio", "to_chars/NumberToText", bench::summarise(ratio), "x");
    return 0;
}
