// The network's neurons, its runs and its back-propagation step.
#include "decision/network/ZorvNeuralNetwork.h"

#include <cmath>
#include <cstdlib>

// The result stays below 1 where RAND_MAX is 2^31 - 1, as in glibc: at most 2147483647 /
// 2147483648. Seeding with srand() makes it repeatable.
double frand() {
  return rand() / 2147483648.0;
}

double square_error(const double* a, const double* b, int n) {
  double sum = 0.0;
  for (int i = 0; i < n; i++) {
    const double d = a[i] - b[i];
    sum += d * d / 2.0;
  }
  return sum;
}

// The weights are sized from m_iInputs, so that member must stay declared before them.
CZorvNeuron::CZorvNeuron(int inputs) : m_iInputs(inputs < 0 ? 0 : inputs), m_Weights(m_iInputs, 0.0) {}

CZorvNeuron::~CZorvNeuron() = default;

double CZorvNeuron::Run(const double* input, double bias) {
  m_pInput = input;
  ComputeBasis(bias);
  ComputeActivation();
  return m_dOutput;
}

void CZorvNeuron::ComputeBasis(double bias) {
  m_dNet = bias;
  // Without an input the net is the bias alone: a bias of 0 then gives an output of 0.5.
  if (m_pInput == nullptr) {
    return;
  }
  for (int i = 0; i < m_iInputs; i++) {
    m_dNet += m_Weights[i] * m_pInput[i];
  }
}

void CZorvNeuron::ComputeActivation() {
  // For a very negative net such as -1000 the exponential overflows to infinity and the output
  // becomes 0, not an error. The derivative is then 0 as well, so such a neuron stops learning
  // from that input.
  m_dOutput = 1.0 / (std::exp(-m_dNet) + 1.0);
}

double CZorvNeuron::GetActivationDeriv() const {
  return m_dOutput * (1.0 - m_dOutput);
}

void CZorvNeuron::UpdateWeights(double rate) {
  if (m_pInput == nullptr) {
    return;
  }
  for (int i = 0; i < m_iInputs; i++) {
    m_Weights[i] += m_dDelta * rate * m_pInput[i];
  }
}

void CZorvNeuron::SetWeights(const double* values) {
  for (int i = 0; i < m_iInputs; i++) {
    m_Weights[i] = values[i];
  }
}

int CZorvNeuron::SetWeights(const double* values, int index, int count) {
  // Subtracting instead of adding index and count avoids integer overflow. With 4 weights, index 3
  // and count 2 compare as 2 > 1 and are refused.
  if (index < 0 || count < 0 || count > m_iInputs - index) {
    return 0;
  }
  for (int i = 0; i < count; i++) {
    m_Weights[index + i] = values[i];
  }
  return count;
}

void CZorvNeuron::Randomize() {
  for (double& w : m_Weights) {
    w = 2.0 * frand() - 1.0;
  }
}

bool CZorvNeuralNetwork::are_sizes_valid(int inputs, int hidden, int outputs) {
  if (inputs < 1 || inputs > MAX_LAYER_SIZE || hidden < 0 || hidden > MAX_LAYER_SIZE || outputs < 1 ||
      outputs > MAX_LAYER_SIZE) {
    return false;
  }
  const int64_t output_inputs = hidden > 0 ? hidden : inputs;
  // The sum is taken in 64 bits before comparing. 1024 inputs with 1024 hidden neurons already
  // reach the limit of 1048576, so the output weights on top make that network invalid.
  return int64_t{hidden} * inputs + int64_t{outputs} * output_inputs <= MAX_WEIGHTS;
}

CZorvNeuralNetwork::CZorvNeuralNetwork(int inputs, int hidden, int outputs) {
  if (!are_sizes_valid(inputs, hidden, outputs)) {
    return;
  }
  m_iInputs = inputs;
  m_iHiddenCount = hidden;
  m_iOutputCount = outputs;
  m_Hidden.reserve(hidden);
  for (int i = 0; i < hidden; i++) {
    m_Hidden.push_back(std::make_unique<CZorvNeuron>(inputs));
  }
  m_Outputs.reserve(outputs);
  for (int j = 0; j < outputs; j++) {
    m_Outputs.push_back(std::make_unique<CZorvNeuron>(hidden > 0 ? hidden : inputs));
  }
  m_HiddenValues.assign(hidden, 0.0);
  m_OutputValues.assign(outputs, 0.0);
}

CZorvNeuralNetwork::~CZorvNeuralNetwork() = default;

void CZorvNeuralNetwork::Run(const double* input, double* output, double bias) {
  if (m_iHiddenCount > 0) {
    for (int i = 0; i < m_iHiddenCount; i++) {
      m_HiddenValues[i] = m_Hidden[i]->Run(input, bias);
    }
    for (int j = 0; j < m_iOutputCount; j++) {
      // The output neurons keep this pointer as their input, and UpdateWeights reads the hidden
      // activations through it later. The vector must therefore not be resized after construction.
      output[j] = m_Outputs[j]->Run(m_HiddenValues.data(), bias);
    }
  } else {
    for (int j = 0; j < m_iOutputCount; j++) {
      // Each result is stored before the next neuron reads the input, so without a hidden layer
      // the two arrays must not overlap.
      output[j] = m_Outputs[j]->Run(input, bias);
    }
  }
}

void CZorvNeuralNetwork::Train(const double* input, const double* target, double bias, double rate) {
  Run(input, m_OutputValues.data(), bias);
  for (int j = 0; j < m_iOutputCount; j++) {
    CZorvNeuron* out = m_Outputs[j].get();
    // The target minus the output gives the delta its sign, so UpdateWeights adds. An output of
    // 0.5 with target 1 gives 0.25 x 0.5 = 0.125.
    out->SetDelta(out->GetActivationDeriv() * (target[j] - out->GetOutput()));
  }
  // Every hidden delta before any weight moves: they use the output weights
  // of this step's run.
  for (int i = 0; i < m_iHiddenCount; i++) {
    double sum = 0.0;
    for (int j = 0; j < m_iOutputCount; j++) {
      // Weight i of an output neuron is its link to hidden neuron i, so the sum gathers that
      // neuron's share of every output error.
      sum += m_Outputs[j]->GetDelta() * m_Outputs[j]->GetWeight(i);
    }
    m_Hidden[i]->SetDelta(sum * m_Hidden[i]->GetActivationDeriv());
  }
  for (int j = 0; j < m_iOutputCount; j++) {
    m_Outputs[j]->UpdateWeights(rate);
  }
  for (int i = 0; i < m_iHiddenCount; i++) {
    m_Hidden[i]->UpdateWeights(rate);
  }
}

double CZorvNeuralNetwork::Test(const double* input, double* output, const double* target, double bias) {
  Run(input, output, bias);
  return square_error(output, target, m_iOutputCount);
}

double CZorvNeuralNetwork::Test(const double* input, const double* target, double bias) {
  return Test(input, m_OutputValues.data(), target, bias);
}

void CZorvNeuralNetwork::Randomize() {
  for (auto& neuron : m_Hidden) {
    neuron->Randomize();
  }
  for (auto& neuron : m_Outputs) {
    neuron->Randomize();
  }
}

// Only sizes and weights are carried over; outputs, deltas and remembered inputs start fresh. An
// empty network clones to an empty one, since sizes of 0 fail the constructor's check again.
CZorvNeuralNetwork* CZorvNeuralNetwork::Clone() const {
  CZorvNeuralNetwork* copy = new CZorvNeuralNetwork(m_iInputs, m_iHiddenCount, m_iOutputCount);
  for (int i = 0; i < m_iHiddenCount; i++) {
    copy->m_Hidden[i]->SetWeights(m_Hidden[i]->GetWeights());
  }
  for (int j = 0; j < m_iOutputCount; j++) {
    copy->m_Outputs[j]->SetWeights(m_Outputs[j]->GetWeights());
  }
  return copy;
}
