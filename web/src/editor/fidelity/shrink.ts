// Delta debugging: the smallest input found that still fails the same way,
// first dropping whole lines, then single characters.

/** Pieces of `units` dropped while `fails` (of the pieces joined) stays true. */
function minimise(units: string[], fails: (text: string) => boolean): string[] {
  let n = 2;
  while (units.length >= 2) {
    const chunk = Math.ceil(units.length / n);
    let reduced = false;
    for (let i = 0; i < units.length; i += chunk) {
      const rest = units.slice(0, i).concat(units.slice(i + chunk));
      if (fails(rest.join(''))) {
        units = rest;
        n = Math.max(n - 1, 2);
        reduced = true;
        break;
      }
    }
    if (!reduced) {
      if (n >= units.length) break;
      n = Math.min(units.length, n * 2);
    }
  }
  return units;
}

/**
 * A small input for which `fails` is still true, made from `input` (for
 * which it must be true), trying at most about `budget` candidates.
 */
export function shrink(input: string, fails: (text: string) => boolean, budget = 3000): string {
  let tries = 0;
  const bounded = (text: string) => tries++ < budget && fails(text);
  let text = minimise(input.split(/(?<=\n)/), bounded).join('');
  text = minimise([...text], bounded).join('');
  return text;
}
