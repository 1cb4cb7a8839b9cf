// The network's weight file: writing and reading the sizes and every neuron's weights.
#include "decision/network/ZorvNeuralNetwork.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// Room for any weight as "%lf" writes it (a finite double has at most 309
// digits before the point) and its NUL.
constexpr int TOKEN_SIZE = 330;

// The next word of the file: white space skipped, then up to the next white
// space or the end. False at the end of the file and for a word too long for
// the buffer (no number is that long).
bool read_word(FILE* file, char (&word)[TOKEN_SIZE]) {
  int c = fgetc(file);
  while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
    c = fgetc(file);
  }
  int n = 0;
  while (c != EOF && c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') {
    if (n == TOKEN_SIZE - 1) {
      return false;
    }
    word[n++] = static_cast<char>(c);
    c = fgetc(file);
  }
  word[n] = '\0';
  return n > 0;
}

// A decimal integer in 0..limit, the whole word.
bool read_size(FILE* file, int limit, int* size) {
  char word[TOKEN_SIZE];
  if (!read_word(file, word)) {
    return false;
  }
  char* end = nullptr;
  errno = 0;
  const long value = strtol(word, &end, 10);
  if (end == word || *end != '\0' || errno != 0 || value < 0 || value > limit) {
    return false;
  }
  *size = static_cast<int>(value);
  return true;
}

// A finite number, the whole word.
bool read_weight(FILE* file, double* weight) {
  char word[TOKEN_SIZE];
  if (!read_word(file, word)) {
    return false;
  }
  char* end = nullptr;
  const double value = strtod(word, &end);
  if (end == word || *end != '\0' || !std::isfinite(value)) {
    return false;
  }
  *weight = value;
  return true;
}

}  // namespace

bool CZorvNeuron::Load(FILE* file) {
  if (file == nullptr) {
    return false;
  }
  std::vector<double> weights(m_iInputs);
  for (double& w : weights) {
    if (!read_weight(file, &w)) {
      return false;
    }
  }
  m_Weights = weights;
  return true;
}

bool CZorvNeuron::Save(FILE* file) const {
  if (file == nullptr) {
    return false;
  }
  for (double w : m_Weights) {
    if (fprintf(file, "%lf ", w) < 0) {
      return false;
    }
  }
  return true;
}

bool CZorvNeuralNetwork::Save(FILE* file) const {
  if (file == nullptr || fprintf(file, "%d %d %d\r\n", m_iInputs, m_iHiddenCount, m_iOutputCount) < 0) {
    return false;
  }
  for (const auto& neuron : m_Hidden) {
    if (!neuron->Save(file) || fprintf(file, "\r\n") < 0) {
      return false;
    }
  }
  if (fprintf(file, "\r\n") < 0) {
    return false;
  }
  for (const auto& neuron : m_Outputs) {
    if (!neuron->Save(file) || fprintf(file, "\r\n") < 0) {
      return false;
    }
  }
  return fflush(file) == 0 && ferror(file) == 0;
}

bool CZorvNeuralNetwork::Save(const char* path) const {
  FILE* file = path != nullptr ? fopen(path, "w+") : nullptr;
  if (file == nullptr) {
    return false;
  }
  const bool written = Save(file);
  return fclose(file) == 0 && written;
}

CZorvNeuralNetwork* CZorvNeuralNetwork::Load(FILE* file) {
  int inputs = 0;
  int hidden = 0;
  int outputs = 0;
  if (file == nullptr || !read_size(file, MAX_LAYER_SIZE, &inputs) ||
      !read_size(file, MAX_LAYER_SIZE, &hidden) || !read_size(file, MAX_LAYER_SIZE, &outputs) ||
      !are_sizes_valid(inputs, hidden, outputs)) {
    return nullptr;
  }
  std::unique_ptr<CZorvNeuralNetwork> network = std::make_unique<CZorvNeuralNetwork>(inputs, hidden, outputs);
  for (const auto& neuron : network->m_Hidden) {
    if (!neuron->Load(file)) {
      return nullptr;
    }
  }
  for (const auto& neuron : network->m_Outputs) {
    if (!neuron->Load(file)) {
      return nullptr;
    }
  }
  return network.release();
}

CZorvNeuralNetwork* CZorvNeuralNetwork::Load(const char* path) {
  FILE* file = path != nullptr ? fopen(path, "r") : nullptr;
  if (file == nullptr) {
    return nullptr;
  }
  CZorvNeuralNetwork* network = Load(file);
  fclose(file);
  return network;
}
