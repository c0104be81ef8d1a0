// The normalised Gaussian taps of the Gaussian border filter.
#pragma once

// taps[i] = exp(-(i - k/2)^2 / (2 sigma^2)) / sum, i = 0 .. k - 1 (k >= 1),
// in single precision. The sum is formed in a fixed order: taps 0 .. 4q - 1
// (q = k / 4) in four lane sums (lane j holds taps j, j + 4, ...), combined
// as (lane 0 + lane 1) + (lane 2 + lane 3), then the remaining taps one at a
// time. Arguments are exact quotients (no reciprocal estimates), so the taps
// are the same on every processor.
void ownGaussKernel_32f(float* taps, int k, float sigma);
