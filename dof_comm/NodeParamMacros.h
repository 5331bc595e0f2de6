// Preprocessor helpers that turn the parameter list of one row of the node
// method table (In<T>, Out<T>, InOut<T>, ...) into a C++ parameter list with
// names, a list of parameter types, or the list of names, so that the proxy
// operations, the node operations and their implementations are all spelt
// from the one row. Up to 16 parameters.
#pragma once

#define KYNODE_CAT(a, b) KYNODE_CAT_(a, b)
#define KYNODE_CAT_(a, b) a##b

#define KYNODE_COUNT(...) KYNODE_COUNT_(__VA_ARGS__, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define KYNODE_COUNT_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, N, ...) N

// KYNODE_MAP(F, P1, P2, ...) -> F(n, P1), F(n-1, P2), ...: each parameter
// gets a distinct index for its name.
#define KYNODE_MAP(F, ...) KYNODE_CAT(KYNODE_MAP_, KYNODE_COUNT(__VA_ARGS__))(F, __VA_ARGS__)
#define KYNODE_MAP_1(F, p) F(1, p)
#define KYNODE_MAP_2(F, p, ...) F(2, p), KYNODE_MAP_1(F, __VA_ARGS__)
#define KYNODE_MAP_3(F, p, ...) F(3, p), KYNODE_MAP_2(F, __VA_ARGS__)
#define KYNODE_MAP_4(F, p, ...) F(4, p), KYNODE_MAP_3(F, __VA_ARGS__)
#define KYNODE_MAP_5(F, p, ...) F(5, p), KYNODE_MAP_4(F, __VA_ARGS__)
#define KYNODE_MAP_6(F, p, ...) F(6, p), KYNODE_MAP_5(F, __VA_ARGS__)
#define KYNODE_MAP_7(F, p, ...) F(7, p), KYNODE_MAP_6(F, __VA_ARGS__)
#define KYNODE_MAP_8(F, p, ...) F(8, p), KYNODE_MAP_7(F, __VA_ARGS__)
#define KYNODE_MAP_9(F, p, ...) F(9, p), KYNODE_MAP_8(F, __VA_ARGS__)
#define KYNODE_MAP_10(F, p, ...) F(10, p), KYNODE_MAP_9(F, __VA_ARGS__)
#define KYNODE_MAP_11(F, p, ...) F(11, p), KYNODE_MAP_10(F, __VA_ARGS__)
#define KYNODE_MAP_12(F, p, ...) F(12, p), KYNODE_MAP_11(F, __VA_ARGS__)
#define KYNODE_MAP_13(F, p, ...) F(13, p), KYNODE_MAP_12(F, __VA_ARGS__)
#define KYNODE_MAP_14(F, p, ...) F(14, p), KYNODE_MAP_13(F, __VA_ARGS__)
#define KYNODE_MAP_15(F, p, ...) F(15, p), KYNODE_MAP_14(F, __VA_ARGS__)
#define KYNODE_MAP_16(F, p, ...) F(16, p), KYNODE_MAP_15(F, __VA_ARGS__)

#define KYNODE_PARAM_(i, P) ::KyDOF::Node::Arg<P> a##i
#define KYNODE_TYPE_(i, P) ::KyDOF::Node::Arg<P>
#define KYNODE_NAME_(i, P) a##i

// "Arg<P1> a2, Arg<P2> a1" / "Arg<P1>, Arg<P2>" / "a2, a1"
#define KYNODE_PARAMS(...) KYNODE_MAP(KYNODE_PARAM_, __VA_ARGS__)
#define KYNODE_TYPES(...) KYNODE_MAP(KYNODE_TYPE_, __VA_ARGS__)
#define KYNODE_NAMES(...) KYNODE_MAP(KYNODE_NAME_, __VA_ARGS__)
