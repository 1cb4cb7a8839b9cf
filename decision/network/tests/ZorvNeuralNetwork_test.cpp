#include "decision/network/ZorvNeuralNetwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <type_traits>

namespace {

// With this bias a neuron whose weighted inputs sum to 0 outputs exactly 3/4:
// 1 / (exp(-ln 3) + 1) = 1 / (1/3 + 1). Its derivative is 3/4 x 1/4 = 3/16.
const double LN3 = std::log(3.0);
constexpr double EPS = 1e-12;

}  // namespace

static_assert(!std::is_copy_constructible_v<CZorvNeuralNetwork>);
static_assert(!std::is_copy_assignable_v<CZorvNeuralNetwork>);
static_assert(!std::is_copy_constructible_v<CZorvNeuron>);

// One step of a 2-2-2 network, every figure by hand. Input (1, 2), bias ln 3.
// Hidden h0 = (1, -0.5) and h1 = (-2, 1): both sums 0, so both output 3/4.
// Outputs o0 = (1, -1) and o1 = (2, -2): sums 0 again, both output 3/4.
// Targets (1, 0.5), rate 1.
//   output deltas: 3/16 x (1 - 3/4) = 3/64 = 0.046875, and 3/16 x (0.5 - 3/4) = -3/64
//   hidden deltas, from the output weights before the step:
//     h0: (3/64 x 1 + -3/64 x 2) x 3/16 = -9/1024 = -0.0087890625
//     h1: (3/64 x -1 + -3/64 x -2) x 3/16 = +9/1024
//     (from the updated output weights h0 would be about -0.0081711; a wrong
//     derivative, output^2 = 9/16 for one, gives output deltas of 9/64)
//   output weights += delta x hidden value (3/4): o0 += 9/256, o1 -= 9/256
//   hidden weights += delta x input: h0 -= (9/1024, 18/1024), h1 += (9/1024, 18/1024)
TEST(NeuralNetworkTraining, OneStepOfASmallNetworkByHand) {
  CZorvNeuralNetwork network(2, 2, 2);
  const double h0[] = {1.0, -0.5};
  const double h1[] = {-2.0, 1.0};
  const double o0[] = {1.0, -1.0};
  const double o1[] = {2.0, -2.0};
  network.GetHidden(0)->SetWeights(h0);
  network.GetHidden(1)->SetWeights(h1);
  network.GetOutput(0)->SetWeights(o0);
  network.GetOutput(1)->SetWeights(o1);
  const double input[] = {1.0, 2.0};
  const double target[] = {1.0, 0.5};

  double output[2] = {};
  // (1/16 + 1/16) / 2 before the step.
  EXPECT_NEAR(network.Test(input, output, target, LN3), 0.0625, EPS);
  EXPECT_NEAR(output[0], 0.75, EPS);
  EXPECT_NEAR(output[1], 0.75, EPS);

  network.Train(input, target, LN3, 1.0);
  EXPECT_NEAR(network.GetOutputValues()[0], 0.75, EPS);
  EXPECT_NEAR(network.GetOutputValues()[1], 0.75, EPS);
  EXPECT_NEAR(network.GetHiddenValues()[0], 0.75, EPS);
  EXPECT_NEAR(network.GetOutput(0)->GetDelta(), 0.046875, EPS);
  EXPECT_NEAR(network.GetOutput(1)->GetDelta(), -0.046875, EPS);
  EXPECT_NEAR(network.GetHidden(0)->GetDelta(), -0.0087890625, EPS);
  EXPECT_NEAR(network.GetHidden(1)->GetDelta(), 0.0087890625, EPS);

  const double expected_o0[] = {1.03515625, -0.96484375};
  const double expected_o1[] = {1.96484375, -2.03515625};
  const double expected_h0[] = {0.9912109375, -0.517578125};
  const double expected_h1[] = {-1.9912109375, 1.017578125};
  for (int i = 0; i < 2; i++) {
    EXPECT_NEAR(network.GetOutput(0)->GetWeight(i), expected_o0[i], EPS) << i;
    EXPECT_NEAR(network.GetOutput(1)->GetWeight(i), expected_o1[i], EPS) << i;
    EXPECT_NEAR(network.GetHidden(0)->GetWeight(i), expected_h0[i], EPS) << i;
    EXPECT_NEAR(network.GetHidden(1)->GetWeight(i), expected_h1[i], EPS) << i;
  }

  // Training goes on towards the targets.
  for (int step = 0; step < 200; step++) {
    network.Train(input, target, LN3, 1.0);
  }
  EXPECT_LT(network.Test(input, target, LN3), 0.001);
}

// Without a hidden layer the output neurons read the input: as many weights
// as inputs. Weights (1, -0.5) on input (1, 2) sum to 0, so the output is 3/4;
// towards 1 at rate 2 the weights move by 3/64 x 2 x (1, 2).
TEST(NeuralNetworkTraining, WithoutAHiddenLayerTheInputFeedsTheOutputs) {
  CZorvNeuralNetwork network(2, 0, 1);
  EXPECT_EQ(network.GetHiddenCount(), 0);
  EXPECT_EQ(network.GetOutput(0)->GetInputs(), 2);
  const double weights[] = {1.0, -0.5};
  network.GetOutput(0)->SetWeights(weights);
  const double input[] = {1.0, 2.0};
  const double target[] = {1.0};
  double output[1] = {};
  network.Run(input, output, LN3);
  EXPECT_NEAR(output[0], 0.75, EPS);
  network.Train(input, target, LN3, 2.0);
  EXPECT_NEAR(network.GetOutput(0)->GetWeight(0), 1.09375, EPS);
  EXPECT_NEAR(network.GetOutput(0)->GetWeight(1), -0.3125, EPS);
}

TEST(NeuralNetwork, StartsAtZeroAndKeepsItsSizesWithinLimits) {
  // Every weight 0: each output is the logistic of the bias alone.
  CZorvNeuralNetwork network(3, 4, 2);
  const double input[] = {5.0, -7.0, 11.0};
  double output[2] = {};
  network.Run(input, output, 0.0);
  EXPECT_DOUBLE_EQ(output[0], 0.5);
  EXPECT_DOUBLE_EQ(output[1], 0.5);
  for (int i = 0; i < 4; i++) {
    for (int k = 0; k < 3; k++) {
      EXPECT_EQ(network.GetHidden(i)->GetWeight(k), 0.0);
    }
  }

  struct Sizes {
    int inputs, hidden, outputs;
    bool valid;
  } cases[] = {
      {1, 0, 1, true},
      {CZorvNeuralNetwork::MAX_LAYER_SIZE, 0, CZorvNeuralNetwork::MAX_LAYER_SIZE, true},
      {0, 1, 1, false},
      {1, 1, 0, false},
      {-1, 2, 2, false},
      {2, -1, 2, false},
      {CZorvNeuralNetwork::MAX_LAYER_SIZE + 1, 0, 1, false},
      {1, 0, CZorvNeuralNetwork::MAX_LAYER_SIZE + 1, false},
      // Each layer within its limit, but 2^21 weights in all.
      {1024, 1024, 1024, false},
  };
  for (const Sizes& c : cases) {
    SCOPED_TRACE(std::to_string(c.inputs) + " " + std::to_string(c.hidden) + " " + std::to_string(c.outputs));
    EXPECT_EQ(CZorvNeuralNetwork::are_sizes_valid(c.inputs, c.hidden, c.outputs), c.valid);
    if (!c.valid) {
      // A network without neurons: its run writes nothing.
      CZorvNeuralNetwork empty(c.inputs, c.hidden, c.outputs);
      EXPECT_EQ(empty.GetInputs(), 0);
      EXPECT_EQ(empty.GetHiddenCount(), 0);
      EXPECT_EQ(empty.GetOutputCount(), 0);
      double untouched = 42.0;
      empty.Run(input, &untouched, 0.0);
      empty.Train(input, input, 0.0, 1.0);
      EXPECT_EQ(untouched, 42.0);
    }
  }
}

TEST(NeuralNetwork, CloneRandomizeAndSquareError) {
  srand(7);
  CZorvNeuralNetwork network(3, 2, 2);
  network.Randomize();
  bool any_nonzero = false;
  for (int i = 0; i < 2; i++) {
    for (int k = 0; k < 3; k++) {
      const double w = network.GetHidden(i)->GetWeight(k);
      EXPECT_GE(w, -1.0);
      EXPECT_LT(w, 1.0);
      any_nonzero = any_nonzero || w != 0.0;
    }
    for (int k = 0; k < 2; k++) {
      EXPECT_GE(network.GetOutput(i)->GetWeight(k), -1.0);
      EXPECT_LT(network.GetOutput(i)->GetWeight(k), 1.0);
    }
  }
  EXPECT_TRUE(any_nonzero);
  for (int i = 0; i < 1000; i++) {
    const double r = frand();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }

  // A clone has the same sizes and weights and lives on its own.
  std::unique_ptr<CZorvNeuralNetwork> clone(network.Clone());
  ASSERT_EQ(clone->GetInputs(), 3);
  ASSERT_EQ(clone->GetHiddenCount(), 2);
  ASSERT_EQ(clone->GetOutputCount(), 2);
  const double original_weight = network.GetOutput(1)->GetWeight(1);
  EXPECT_EQ(clone->GetOutput(1)->GetWeight(1), original_weight);
  EXPECT_EQ(clone->GetHidden(1)->GetWeight(2), network.GetHidden(1)->GetWeight(2));
  const double input[] = {0.3, -0.2, 0.9};
  const double target[] = {1.0, 0.0};
  clone->Train(input, target, 0.0, 5.0);
  EXPECT_NE(clone->GetOutput(1)->GetWeight(1), original_weight);
  EXPECT_EQ(network.GetOutput(1)->GetWeight(1), original_weight);

  const double a[] = {1.0, 0.0};
  const double b[] = {0.0, 0.0};
  EXPECT_DOUBLE_EQ(square_error(a, b, 2), 0.5);
  EXPECT_DOUBLE_EQ(square_error(a, a, 2), 0.0);
  EXPECT_DOUBLE_EQ(square_error(a, b, 0), 0.0);
}

TEST(Neuron, SetWeightsInsideItsRangeOnly) {
  CZorvNeuron neuron(4);
  const double values[] = {1.0, 2.0, 3.0};
  EXPECT_EQ(neuron.SetWeights(values, 1, 3), 3);
  EXPECT_EQ(neuron.GetWeight(0), 0.0);
  EXPECT_EQ(neuron.GetWeight(3), 3.0);
  EXPECT_EQ(neuron.SetWeights(values, 2, 3), 0);  // would pass the last weight
  EXPECT_EQ(neuron.SetWeights(values, -1, 1), 0);
  EXPECT_EQ(neuron.SetWeights(values, 0, -1), 0);
  EXPECT_EQ(neuron.SetWeights(values, 4, 0), 0);
  EXPECT_EQ(neuron.GetWeight(3), 3.0);
  // Before any run there is no input to learn from.
  neuron.SetDelta(1.0);
  neuron.UpdateWeights(1.0);
  EXPECT_EQ(neuron.GetWeight(1), 1.0);
}
