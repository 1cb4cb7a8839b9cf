#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "decision/network/ZorvNeuralNetwork.h"

namespace {

class WeightFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zorv_weights_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }
  std::string write(const std::string& text) {
    const std::string file = directory_ + "/weights" + std::to_string(files_++) + ".txt";
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  static std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string directory_;
  int files_ = 0;
};

}  // namespace

TEST_F(WeightFile, TheTextOfASmallNetwork) {
  CZorvNeuralNetwork network(2, 1, 2);
  const double hidden[] = {0.5, -0.25};
  const double first[] = {1.0};
  const double second[] = {-0.0000004};
  network.GetHidden(0)->SetWeights(hidden);
  network.GetOutput(0)->SetWeights(first);
  network.GetOutput(1)->SetWeights(second);
  const std::string file = directory_ + "/small.txt";
  ASSERT_TRUE(network.Save(file.c_str()));
  EXPECT_EQ(read(file), "2 1 2\r\n0.500000 -0.250000 \r\n\r\n1.000000 \r\n-0.000000 \r\n");

  CZorvNeuralNetwork direct(2, 0, 1);
  const std::string no_hidden = directory_ + "/direct.txt";
  ASSERT_TRUE(direct.Save(no_hidden.c_str()));
  EXPECT_EQ(read(no_hidden), "2 0 1\r\n\r\n0.000000 0.000000 \r\n");
}

// Saved and loaded again: the same sizes, the weights to six decimals.
TEST_F(WeightFile, SaveAndLoadGiveTheSameNetwork) {
  srand(11);
  for (int hidden : {0, 4}) {
    SCOPED_TRACE(hidden);
    CZorvNeuralNetwork network(3, hidden, 2);
    network.Randomize();
    const std::string file = directory_ + "/round" + std::to_string(hidden) + ".txt";
    ASSERT_TRUE(network.Save(file.c_str()));
    std::unique_ptr<CZorvNeuralNetwork> loaded(CZorvNeuralNetwork::Load(file.c_str()));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetInputs(), 3);
    ASSERT_EQ(loaded->GetHiddenCount(), hidden);
    ASSERT_EQ(loaded->GetOutputCount(), 2);
    for (int i = 0; i < hidden; i++) {
      for (int k = 0; k < 3; k++) {
        EXPECT_NEAR(loaded->GetHidden(i)->GetWeight(k), network.GetHidden(i)->GetWeight(k), 5e-7);
      }
    }
    for (int j = 0; j < 2; j++) {
      for (int k = 0; k < network.GetOutput(j)->GetInputs(); k++) {
        EXPECT_NEAR(loaded->GetOutput(j)->GetWeight(k), network.GetOutput(j)->GetWeight(k), 5e-7);
      }
    }
  }

  // The widest weight "%lf" writes (309 digits) is read back.
  CZorvNeuralNetwork wide(1, 0, 1);
  const double lowest[] = {-std::numeric_limits<double>::max()};
  wide.GetOutput(0)->SetWeights(lowest);
  const std::string wide_file = directory_ + "/wide.txt";
  ASSERT_TRUE(wide.Save(wide_file.c_str()));
  std::unique_ptr<CZorvNeuralNetwork> wide_loaded(CZorvNeuralNetwork::Load(wide_file.c_str()));
  ASSERT_NE(wide_loaded, nullptr);
  EXPECT_EQ(wide_loaded->GetOutput(0)->GetWeight(0), lowest[0]);

  // Any white space separates the numbers; the line ends are not needed.
  std::unique_ptr<CZorvNeuralNetwork> loose(
      CZorvNeuralNetwork::Load(write("2 1 1 0.5\t-1e-1\n\n  3").c_str()));
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->GetHidden(0)->GetWeight(1), -0.1);
  EXPECT_EQ(loose->GetOutput(0)->GetWeight(0), 3.0);
}

// A file that is cut short or hostile gives no network, and nothing it made
// stays allocated (the address sanitizer's leak check sees every refusal).
TEST_F(WeightFile, ATruncatedOrHostileFileIsRefused) {
  const char* cases[] = {
      "",
      "2 1",
      "2 1 1\r\n0.5 0.5 \r\n",              // the output weights are missing
      "2 1 1\r\n0.5 0.5 \r\n\r\n",          // the same, with the empty line
      "2 2 1\r\n0.5 0.5 \r\n0.5 \r\n",      // cut inside the hidden weights
      "2 1 2\r\n0.5 0.5 \r\n\r\n1.0 \r\n",  // cut inside the output weights
      "2.5 1 1 0.5 0.5 1.0",                // sizes are whole numbers
      "-1 1 1 0.5",
      "0 1 1 0.5",
      "2 1 0 0.5 0.5",
      "1025 0 1",
      "1024 1024 1024",  // 2^21 weights: refused before any is allocated
      "99999999999999999999 1 1",
      "2147483648 0 1",
      "2 0 1 nan 1",
      "2 0 1 inf 1",
      "2 0 1 1e999 1",
      "2 0 1 1.0abc 1",
      "2 0 1 0x 1",
      "two 0 1 1 1",
      "2 0 1 \x01\x02\x03 1",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(CZorvNeuralNetwork::Load(write(text).c_str()), nullptr);
  }
  // A word far longer than any number.
  EXPECT_EQ(CZorvNeuralNetwork::Load(write("1 0 1 " + std::string(5000, '1')).c_str()), nullptr);
  EXPECT_EQ(CZorvNeuralNetwork::Load((directory_ + "/missing.txt").c_str()), nullptr);
  EXPECT_EQ(CZorvNeuralNetwork::Load(static_cast<FILE*>(nullptr)), nullptr);

  // A neuron that cannot read its weights keeps them.
  CZorvNeuron neuron(2);
  const double weights[] = {0.25, 0.75};
  neuron.SetWeights(weights);
  FILE* file = fopen(write("1.0 oops").c_str(), "r");
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(neuron.Load(file));
  fclose(file);
  EXPECT_EQ(neuron.GetWeight(0), 0.25);
}

TEST_F(WeightFile, AFailedWriteIsAFailure) {
  CZorvNeuralNetwork network(2, 1, 1);
  EXPECT_FALSE(network.Save((directory_ + "/no_such_directory/weights.txt").c_str()));
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_FALSE(network.Save("/dev/full"));
  }
  FILE* read_only = fopen(write("").c_str(), "r");
  ASSERT_NE(read_only, nullptr);
  EXPECT_FALSE(network.Save(read_only));
  fclose(read_only);
  EXPECT_FALSE(network.Save(static_cast<FILE*>(nullptr)));
}
