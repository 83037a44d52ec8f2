"""scripts/sizes.py: what counts as a function and how long it is."""
import importlib.util
import os
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
loader_info = importlib.util.spec_from_file_location("sizes", os.path.join(ROOT, "scripts", "sizes.py"))
sizes = importlib.util.module_from_spec(loader_info)
loader_info.loader.exec_module(sizes)

# One source with the shapes that fool a plain brace count.
FIXTURE = r'''#include <string>
namespace game {
namespace {
constexpr int kTable[] = {1, 2, 3};
}  // namespace

struct Place {
    int x = 0;
    int Twice() const {
        return x * 2;
    }
public:
    Place() : x(1'000) {}
};

std::string Quoted() {
    // a } in a comment
    const char* open = "{{{";
    char close = '}';
    auto raw = R"x(}}})x";
    /* { */
    return std::string(open) + close + raw;
}

void Loops(int n) {
    auto step = [&](int i) {
        if (i > 0) {
            n += i;
        }
    };
    for (int i = 0; i < n; ++i) {
        step(i);
    }
}

template <class T>
T Id(T value) requires (sizeof(T) > 0)
{
    return value;
}
}  // namespace game
'''


class FunctionsTest(unittest.TestCase):
    def test_each_function_with_its_lines(self):
        found = {name: (first, last) for name, first, last in sizes.functions(FIXTURE)}
        cases = [
            # name, first line (its signature), last line (its closing brace)
            ("Twice", 9, 11),
            ("Place", 13, 13),
            ("Quoted", 16, 23),
            ("Loops", 25, 34),
            ("Id", 36, 40),  # from its template line
        ]
        for name, first, last in cases:
            with self.subTest(name=name):
                self.assertEqual(found.get(name), (first, last))
        # Lambdas, loops and the table are no functions of their own.
        self.assertEqual(sorted(found), sorted(name for name, _, _ in cases))


if __name__ == "__main__":
    unittest.main()
