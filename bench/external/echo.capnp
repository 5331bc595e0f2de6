@0xd1a5e0f3b2c4a697;

# The echo service of the comparison benchmark.
interface BenchEcho {
  echo @0 (payload :Data) -> (payload :Data);
}
