#pragma once

// Sample-by-sample comparison of a stereo block against a reference rendering.

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

namespace test_support
{
/** Success when the first n samples of both channels lie within tolerance of the reference; otherwise
    names the first sample that does not (NaN never matches). */
inline ::testing::AssertionResult stereoBlocksMatch (const std::vector<float>& left, const std::vector<float>& right,
                                                     const std::vector<float>& refLeft,
                                                     const std::vector<float>& refRight, int n, float tolerance)
{
    for (int i = 0; i < n; ++i)
    {
        const auto k = (size_t) i;
        for (const auto& [value, reference, channel] :
             {std::tuple{left[k], refLeft[k], "left"}, std::tuple{right[k], refRight[k], "right"}})
            if (!(std::abs (value - reference) <= tolerance))
                return ::testing::AssertionFailure()
                       << channel << " sample " << i << ": " << value << " against the reference " << reference;
    }
    return ::testing::AssertionSuccess();
}
} // namespace test_support
