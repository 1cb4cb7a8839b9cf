// The feed-forward neural network and its weight file, which the decision does not use.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

// A small feed-forward network of logistic neurons with at most one hidden
// layer, trained by back-propagation, with a plain-text weight file. Nothing in
// the player creates or calls it; it is not in the registry.

// A random number in [0, 1): rand() / 2^31.
double frand();
// Half the sum of the squared differences of a[0..n-1] and b[0..n-1]; 0 for n <= 0.
double square_error(const double* a, const double* b, int n);

// One logistic neuron. It has no bias weight: a run starts its weighted sum at
// a bias the caller gives, the same for every neuron of a run and never trained.
class CZorvNeuron {
 public:
  // inputs weights, all 0.0 (a negative count gives none).
  explicit CZorvNeuron(int inputs);
  virtual ~CZorvNeuron();

  CZorvNeuron(const CZorvNeuron&) = delete;
  CZorvNeuron& operator=(const CZorvNeuron&) = delete;

  // Remembers input (inputs values, kept by the caller until the next run or
  // UpdateWeights), computes net and output, returns the output.
  double Run(const double* input, double bias);
  // net = bias + sum of weights[i] x input[i].
  void ComputeBasis(double bias);
  // output = 1 / (exp(-net) + 1).
  void ComputeActivation();
  // The logistic function's derivative at the last run: output x (1 - output).
  double GetActivationDeriv() const;
  // weights[i] += delta x rate x input[i], with the input of the last run;
  // nothing before the first run.
  void UpdateWeights(double rate);
  // Copies inputs values into the weights.
  void SetWeights(const double* values);
  // Copies count values into weights[index..index + count - 1] and returns
  // count; 0, and nothing copied, when that range is not inside the weights.
  int SetWeights(const double* values, int index, int count);
  // Every weight uniform in [-1, 1).
  void Randomize();
  // Reads inputs numbers separated by white space; false, with the weights
  // unchanged, at the first one that is missing, not a number or not finite.
  bool Load(FILE* file);
  // Every weight written "%lf " (six decimals and a blank); false when a write failed.
  bool Save(FILE* file) const;

  int GetInputs() const { return m_iInputs; }
  double GetWeight(int i) const { return m_Weights[i]; }
  const double* GetWeights() const { return m_Weights.data(); }
  double GetOutput() const { return m_dOutput; }
  double GetNet() const { return m_dNet; }
  double GetDelta() const { return m_dDelta; }
  void SetDelta(double delta) { m_dDelta = delta; }

 private:
  int m_iInputs;
  std::vector<double> m_Weights;
  double m_dOutput = 0.0;
  double m_dNet = 0.0;
  double m_dDelta = 0.0;
  const double* m_pInput = nullptr;  // of the last run; not owned
};

// The network: inputs, hidden count neurons of inputs weights each (none when
// the count is 0), and output count neurons of hidden count weights each (of
// inputs weights without a hidden layer).
class CZorvNeuralNetwork {
 public:
  // Limits of a network's sizes, checked before anything is allocated: each
  // layer at most MAX_LAYER_SIZE neurons (at least one input and one output),
  // at most MAX_WEIGHTS weights in all.
  static constexpr int MAX_LAYER_SIZE = 1024;
  static constexpr int64_t MAX_WEIGHTS = int64_t{1} << 20;
  static bool are_sizes_valid(int inputs, int hidden, int outputs);

  // All weights 0.0. Sizes outside the limits give a network without neurons
  // (all three sizes 0), whose Run and Train do nothing.
  CZorvNeuralNetwork(int inputs, int hidden, int outputs);
  virtual ~CZorvNeuralNetwork();

  // Copies are made with Clone, never by value.
  CZorvNeuralNetwork(const CZorvNeuralNetwork&) = delete;
  CZorvNeuralNetwork& operator=(const CZorvNeuralNetwork&) = delete;

  // output[0..output count - 1] from input[0..inputs - 1], through the hidden
  // layer when there is one.
  void Run(const double* input, double* output, double bias);
  // One back-propagation step towards target (output count values): the
  // output deltas from the output error, the hidden deltas from the output
  // deltas and the output weights as they were before this step, then the
  // output weights and the hidden weights move by rate.
  void Train(const double* input, const double* target, double bias, double rate);
  // Runs into output and returns the square error against target.
  double Test(const double* input, double* output, const double* target, double bias);
  // The same, into the network's own output values.
  double Test(const double* input, const double* target, double bias);
  // Every hidden neuron, then every output neuron.
  void Randomize();
  // A new network of the same sizes and weights, owned by the caller.
  CZorvNeuralNetwork* Clone() const;

  // The weight file: "inputs hidden outputs" and a line end ("\r\n"), one line
  // per hidden neuron, an empty line, one line per output neuron, each weight
  // "%lf ". False when the file cannot be opened ("w+") or a write failed.
  bool Save(FILE* file) const;
  bool Save(const char* path) const;
  // A network read from a weight file, owned by the caller; null when the file
  // cannot be opened ("r"), its sizes are not three integers within the limits,
  // or a weight is missing, not a number or not finite. Any white space
  // separates the numbers. Nothing stays allocated after a refusal.
  static CZorvNeuralNetwork* Load(FILE* file);
  static CZorvNeuralNetwork* Load(const char* path);

  int GetInputs() const { return m_iInputs; }
  int GetHiddenCount() const { return m_iHiddenCount; }
  int GetOutputCount() const { return m_iOutputCount; }
  CZorvNeuron* GetHidden(int i) const { return m_Hidden[i].get(); }
  CZorvNeuron* GetOutput(int j) const { return m_Outputs[j].get(); }
  // The hidden activations of the last run; the output values of the last
  // training step or two-argument test.
  const double* GetHiddenValues() const { return m_HiddenValues.data(); }
  const double* GetOutputValues() const { return m_OutputValues.data(); }

 private:
  int m_iInputs = 0;
  int m_iHiddenCount = 0;
  int m_iOutputCount = 0;
  std::vector<std::unique_ptr<CZorvNeuron>> m_Hidden;
  std::vector<std::unique_ptr<CZorvNeuron>> m_Outputs;
  std::vector<double> m_HiddenValues;
  std::vector<double> m_OutputValues;
};
