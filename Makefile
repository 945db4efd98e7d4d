# SPDX-License-Identifier: MIT
# A thin layer over CMake.
#   make run      builds with the default compiler and shows the table
#   make test     installs the Debian packages it needs (as root; otherwise
#                 it names them and stops), then builds and runs every
#                 test: the suite with g++; again with
#                 clang++ (outputs compared byte for byte); again under
#                 AddressSanitizer and UndefinedBehaviorSanitizer with a short
#                 fuzz run; each cross build under its emulator (outputs
#                 compared with the native build's); the Debian packages;
#                 the Python package's tests (make test-python)
#   make check    the first of those only, for a quick round while working
#   make cross-TRIPLET   one cross build and its suite, TRIPLET as named in
#                 cmake/toolchains (i686-linux-gnu, x86_64-w64-mingw32, ...)
#   make deb      the Debian packages chisq and libchisq-dev, in build-deb/
#   make install  installs under PREFIX (/usr/local), into DESTDIR if given
#   make bench    optimised build, then the benchmarks (docs/benchmarks.md),
#                 the Python package's beside SciPy where SciPy is installed
# Under CI (CI=true) warnings are errors.
BUILD ?= build
PREFIX ?= /usr/local
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DCHISQ_WERROR=ON
endif
CTEST = ctest --output-on-failure --no-tests=error -j 2
CROSS = i686-linux-gnu aarch64-linux-gnu s390x-linux-gnu \
        powerpc64le-linux-gnu arm-linux-gnueabihf riscv64-linux-gnu \
        x86_64-w64-mingw32
# What make test needs beyond a C++ toolchain: Debian's package names.
PACKAGES = make cmake g++ clang libclang-rt-14-dev libgtest-dev googletest \
  python3 valgrind pkg-config git dpkg-dev lintian man-db \
  $(addprefix g++-,$(filter-out x86_64-w64-mingw32,$(CROSS))) \
  g++-mingw-w64-x86-64-posix qemu-user wine wine64 \
  python3-dev python3-venv python3-pip python3-setuptools python3-wheel \
  python3-build python3-numpy python3-pytest python3-scipy python3-dask \
  python3-distributed
# The Python package builds and runs under Debian's interpreter, which has
# the packages above (the python3 first on PATH may be another).
PYTHON ?= /usr/bin/python3
PYTHON_BUILD = $(BUILD)/python

.PHONY: all build run check test prerequisites test-clang test-sanitize \
        test-cross test-package test-python deb install bench clean

all: build

build:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j 2

run: build
	./$(BUILD)/chisq

check: build
	cd $(BUILD) && $(CTEST)

test: prerequisites check test-clang test-sanitize test-cross test-package \
  test-python

# Installs the missing PACKAGES as root, or names them and stops.
prerequisites:
	.ci/install-missing $(PACKAGES)

test-clang:
	CXX=clang++ cmake -S . -B build-clang $(CMAKE_FLAGS)
	cmake --build build-clang -j 2
	cd build-clang && $(CTEST)
	python3 tests/same_bytes.py $(BUILD) build-clang

test-sanitize:
	CXX=clang++ cmake -S . -B build-sanitize $(CMAKE_FLAGS) \
	  -DCHISQ_SANITIZE=address,undefined -DCHISQ_FUZZ=ON
	cmake --build build-sanitize -j 2
	cd build-sanitize && $(CTEST)

test-cross: $(addprefix cross-,$(CROSS))

# Not phony, so that the pattern applies; no file of that name is made.
cross-%: build
	cmake -S . -B build-$* --toolchain cmake/toolchains/$*.cmake \
	  $(CMAKE_FLAGS) -DCHISQ_NATIVE_BUILD=$(abspath $(BUILD))
	cmake --build build-$* -j 2
	cd build-$* && $(CTEST)

test-package:
	tests/package_test.sh . $(CMAKE_FLAGS)

# The Python package as a user installs it, offline: into a virtual
# environment that sees Debian's NumPy, SciPy and Dask, from ./python; its
# tests, which hold its results to this build's library bit for bit; then a
# wheel, installed into a second fresh environment and run from there.
test-python:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j 2 --target chisq
	$(PYTHON) -c 'import numpy, scipy, dask.array, dask.distributed, pytest'
	rm -rf $(PYTHON_BUILD)
	$(PYTHON) -m venv --system-site-packages $(PYTHON_BUILD)/venv
	CI=$(CI) $(PYTHON_BUILD)/venv/bin/pip install --no-build-isolation \
	  --no-index ./python
	cd $(PYTHON_BUILD) && CHISQ_BUILD=$(abspath $(BUILD)) timeout 900 \
	  venv/bin/python -m pytest -p no:cacheprovider -rs $(abspath python/tests)
	$(PYTHON) -m build --wheel --no-isolation --outdir $(PYTHON_BUILD)/dist \
	  python
	$(PYTHON) -m venv --system-site-packages $(PYTHON_BUILD)/fresh
	$(PYTHON_BUILD)/fresh/bin/pip install --no-index $(PYTHON_BUILD)/dist/*.whl
	cd / && test "$$($(abspath $(PYTHON_BUILD))/fresh/bin/python -c \
	  'import chisq, numpy; print(chisq.sf(numpy.array([100.0]), 1))')" \
	  = '[1.5239706e-23]'

deb:
	cmake -S . -B build-deb -DCMAKE_INSTALL_PREFIX=/usr -DCHISQ_TESTS=OFF \
	  $(CMAKE_FLAGS)
	cmake --build build-deb -j 2
	cd build-deb && \
	  SOURCE_DATE_EPOCH=$$(git log -1 --format=%ct) cpack -G DEB

# The prefix is set when configuring, where it decides the library folder
# (the multiarch one for /usr), not only when installing.
# override: CMAKE_FLAGS given on the command line would replace it otherwise.
install: override CMAKE_FLAGS += -DCMAKE_INSTALL_PREFIX="$(PREFIX)"
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

bench:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DCHISQ_BENCH=ON \
	  -DCHISQ_TESTS=OFF
	cmake --build build-bench -j 2
	build-bench/bench/routines_bench --benchmark_repetitions=5 \
	  --benchmark_report_aggregates_only=true
	python3 bench/process_bench.py build-bench/chisq
	@if $(PYTHON) -c 'import numpy, scipy' 2>/dev/null; then \
	  set -e; $(PYTHON) -m venv --system-site-packages build-bench/python; \
	  build-bench/python/bin/pip install -q --no-build-isolation \
	    --no-index ./python; \
	  build-bench/python/bin/python bench/scipy_bench.py; \
	else \
	  echo "skipped: bench/scipy_bench.py needs $(PYTHON) with NumPy and" \
	    "SciPy (bench/install_peers.sh installs them)"; \
	fi

clean:
	rm -rf $(BUILD) build-clang build-sanitize build-bench build-deb \
	  $(addprefix build-,$(CROSS)) python/build python/chisq.egg-info
