/**
 * The growing text of the Markdown writer.
 *
 * Appending is constant time, and so are the questions the writer asks at
 * every step (is the output empty, what are its last two characters). The
 * writer commits finished text into `chunks` at block boundaries, so the
 * uncommitted `tail` that delimiter fixing edits stays small. A plain string
 * with `out += …` and `out[out.length - 1]` makes the engine flatten the whole
 * output at every question, which is what makes naive writers quadratic.
 */
export class WriterOutput {
  private chunks: string[] = [];
  private committed = 0;
  /** Text written since the last commit. */
  tail = '';
  /** The last two characters of the whole output (fewer when it is shorter). */
  private last2 = '';

  /** Total length of the output. */
  get length(): number {
    return this.committed + this.tail.length;
  }

  /** Whether nothing has been written yet. */
  get isEmpty(): boolean {
    return this.length === 0;
  }

  /** Last two characters of the output. */
  get lastTwo(): string {
    return this.last2;
  }

  /** Last character of the output, or the empty string. */
  get lastChar(): string {
    return this.last2.length ? this.last2[this.last2.length - 1] : '';
  }

  append(text: string): void {
    const n = text.length;
    if (n === 0) return;
    this.tail += text;
    this.last2 = n >= 2 ? text.slice(n - 2) : (this.last2 + text).slice(-2);
  }

  /** Move the tail into the committed chunks; positions stay valid but the tail can no longer be edited. */
  commit(): void {
    if (!this.tail) return;
    this.chunks.push(this.tail);
    this.committed += this.tail.length;
    this.tail = '';
  }

  /** Position where the editable tail begins. */
  get tailStart(): number {
    return this.committed;
  }

  /** Replace the tail (after editing it in place); keeps the end characters in step. */
  setTail(text: string): void {
    this.tail = text;
    if (text.length >= 2) this.last2 = text.slice(-2);
    else {
      const before = this.committed ? this.chunks[this.chunks.length - 1] : '';
      this.last2 = (before.slice(-2) + text).slice(-2);
    }
  }

  /** Remove the last character of the output. */
  dropLast(): void {
    if (!this.tail && this.chunks.length) {
      this.tail = this.chunks.pop()!;
      this.committed -= this.tail.length;
    }
    this.setTail(this.tail.slice(0, -1));
  }

  toString(): string {
    if (!this.chunks.length) return this.tail;
    return this.chunks.join('') + this.tail;
  }
}
