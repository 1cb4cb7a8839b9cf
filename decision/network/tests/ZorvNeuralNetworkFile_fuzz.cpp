// The weight-file reader on arbitrary files: a network it accepts runs, and
// writes a file it reads back with the same sizes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "decision/network/ZorvNeuralNetwork.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> text(data, data + size);
  FILE* file = fmemopen(text.empty() ? nullptr : text.data(), text.size(), "r");
  if (file == nullptr) {
    return 0;
  }
  std::unique_ptr<CZorvNeuralNetwork> network(CZorvNeuralNetwork::Load(file));
  fclose(file);
  if (network == nullptr) {
    return 0;
  }
  std::vector<double> input(network->GetInputs(), 0.5);
  std::vector<double> output(network->GetOutputCount(), -1.0);
  network->Run(input.data(), output.data(), 0.0);
  for (double o : output) {
    if (!(o >= 0.0 && o <= 1.0)) {
      __builtin_trap();  // a logistic output of finite weights
    }
  }
  char* saved = nullptr;
  size_t saved_size = 0;
  FILE* out = open_memstream(&saved, &saved_size);
  if (out == nullptr) {
    return 0;
  }
  const bool written = network->Save(out);
  fclose(out);
  FILE* again = written ? fmemopen(saved, saved_size, "r") : nullptr;
  if (again != nullptr) {
    std::unique_ptr<CZorvNeuralNetwork> reloaded(CZorvNeuralNetwork::Load(again));
    fclose(again);
    if (reloaded == nullptr || reloaded->GetInputs() != network->GetInputs() ||
        reloaded->GetHiddenCount() != network->GetHiddenCount() ||
        reloaded->GetOutputCount() != network->GetOutputCount()) {
      __builtin_trap();  // what it writes, it reads
    }
  }
  free(saved);
  return 0;
}
