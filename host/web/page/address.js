// What the page's address asks for: the parameters of a run, read from the query and from the
// fragment alike (the fragment, which no server sees, wins), the link to a run, and a refusal
// shown short enough to read.

// The parameters that pin a run down, as the command line's --clock, --keys and --speed.
export const kRunParameters = ['clock', 'keys', 'speed'];
// A link longer than this carries its parameters in the fragment, so that no server has to take
// a long address.
export const kLongestQuery = 1500;
// A quoted value in a refusal is cut to this many characters.
const kQuoteLength = 40;
const kProblemLength = 400;

export function readParameters(search, hash) {
  const parameters = new URLSearchParams(search);
  const fragment = hash.startsWith('#') ? hash.slice(1) : hash;
  for (const [name, value] of new URLSearchParams(fragment)) parameters.set(name, value);
  return parameters;
}

// The parameters of the run in the address's order, as NAME VALUE pairs for the program.
export function runArguments(parameters) {
  const args = [];
  for (const name of kRunParameters) {
    if (parameters.has(name)) args.push(name, parameters.get(name));
  }
  return args;
}

// The scaling the address asks for, or null with a refusal for a value that means nothing.
export function readScaling(parameters) {
  const scaling = parameters.get('scaling') ?? 'sharp';
  return scaling === 'sharp' || scaling === 'integer' ? scaling : null;
}

// A link to the run at `pathname`: in the query while it is short, in the fragment once long.
export function linkTo(pathname, run) {
  const query = new URLSearchParams();
  for (const name of kRunParameters) {
    if (run[name] !== undefined && run[name] !== '') query.set(name, run[name]);
  }
  const text = query.toString();
  if (text === '') return pathname;
  return text.length > kLongestQuery ? `${pathname}#${text}` : `${pathname}?${text}`;
}

// Shows characters that would not read as themselves (controls, line breaks, invisible ones) as
// \u{...}.
export function escapeText(text) {
  return text.replace(/[\p{Cc}\p{Cf}\p{Zl}\p{Zp}]/gu,
                      (c) => `\\u{${c.codePointAt(0).toString(16)}}`);
}

// Cuts text to at most `most` characters, marking the cut.
export function shorten(text, most) {
  const characters = [...text];
  return characters.length <= most ? text : `${characters.slice(0, most - 1).join('')}…`;
}

// The page's line for a parameter that means nothing: which, where in its value the fault begins
// (counted from 1), and the program's refusal, each value it quotes cut short.
export function describeProblem(parameter, at, refusal) {
  // The refusal names the parameter as the command line names an option; the line names it first.
  const own = refusal.startsWith(`${parameter}: `) ? refusal.slice(parameter.length + 2) : refusal;
  const quotesCut = escapeText(own).replace(/'([^']*)'/g,
                                                (_, quoted) => `'${shorten(quoted, kQuoteLength)}'`);
  const where = parameter === 'keys' ? `, at character ${at + 1}` : '';
  return shorten(`the value of ${escapeText(shorten(parameter, kQuoteLength))}${where}: ${quotesCut}`,
                 kProblemLength);
}
